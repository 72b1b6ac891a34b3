# A product's description file: "key: value" lines, '#' comments. Read once
# here into the generated ProductIdentity.h, into the product library's
# properties (for moduleinfo.json and the LV2 bundle) and nowhere else.

set(_borvane_product_keys name vendor summary inputs outputs editor vst2_id vst3_class_id vst3_category
    clap_id clap_features lv2_uri lv2_classes)

# Sets PRODUCT_<KEY> in the caller for every key of the file.
function(borvane_read_product_description file)
  file(STRINGS ${file} _lines)
  foreach(_line IN LISTS _lines)
    if(_line MATCHES "^[ \t]*(#.*)?$")
      continue()
    endif()
    if(NOT _line MATCHES "^([a-z0-9_]+):[ \t]*(.*[^ \t])[ \t]*$")
      message(FATAL_ERROR "${file}: not a 'key: value' line: ${_line}")
    endif()
    set(_key ${CMAKE_MATCH_1})
    set(_value "${CMAKE_MATCH_2}")
    if(NOT _key IN_LIST _borvane_product_keys)
      message(FATAL_ERROR "${file}: unknown key ${_key}")
    endif()
    if(_value MATCHES "[\"\\\\]")
      message(FATAL_ERROR "${file}: ${_key} may hold neither quotes nor backslashes")
    endif()
    string(TOUPPER ${_key} _upper)
    set(PRODUCT_${_upper} "${_value}" PARENT_SCOPE)
    list(APPEND _seen ${_key})
  endforeach()
  foreach(_key IN LISTS _borvane_product_keys)
    if(NOT _key IN_LIST _seen)
      message(FATAL_ERROR "${file}: no ${_key}")
    endif()
  endforeach()
endfunction()

# borvane_product(target description source...): the product's library,
# whose users include the ProductIdentity.h generated from the description.
function(borvane_product target file)
  borvane_read_product_description(${file})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})

  string(LENGTH "${PRODUCT_VST2_ID}" _length)
  if(NOT _length EQUAL 4)
    message(FATAL_ERROR "${file}: vst2_id must be four characters")
  endif()
  if(NOT PRODUCT_VST3_CLASS_ID MATCHES "^[0-9A-F]+$")
    message(FATAL_ERROR "${file}: vst3_class_id must be 32 upper-case hexadecimal digits")
  endif()
  string(LENGTH "${PRODUCT_VST3_CLASS_ID}" _length)
  if(NOT _length EQUAL 32)
    message(FATAL_ERROR "${file}: vst3_class_id must be 32 upper-case hexadecimal digits")
  endif()
  foreach(_i 0 1 2 3)
    math(EXPR _at "${_i} * 8")
    string(SUBSTRING ${PRODUCT_VST3_CLASS_ID} ${_at} 8 _word)
    list(APPEND _words "0x${_word}")
  endforeach()
  string(REPLACE ";" ", " PRODUCT_VST3_CLASS_WORDS "${_words}")

  string(REGEX REPLACE "[ \t]+" ";" _features "${PRODUCT_CLAP_FEATURES}")
  set(PRODUCT_CLAP_FEATURE_LIST "")
  foreach(_feature IN LISTS _features)
    string(APPEND PRODUCT_CLAP_FEATURE_LIST "\"${_feature}\", ")
  endforeach()
  string(REGEX REPLACE "[ \t]+" " , " PRODUCT_LV2_CLASS_LIST "${PRODUCT_LV2_CLASSES}")

  set(PRODUCT_DESCRIPTION_FILE ${file})
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ProductIdentity.h.in ${_dir}/ProductIdentity.h @ONLY)

  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${_dir})
  target_link_libraries(${target} PUBLIC borvane_framework)
  # For the bundles' metadata.
  foreach(_key IN LISTS _borvane_product_keys)
    string(TOUPPER ${_key} _upper)
    set_property(TARGET ${target} PROPERTY BORVANE_PRODUCT_${_upper} "${PRODUCT_${_upper}}")
  endforeach()
endfunction()

# The value of one description key of a product library.
function(borvane_product_get product key out)
  string(TOUPPER ${key} _upper)
  get_target_property(_value ${product} BORVANE_PRODUCT_${_upper})
  set(${out} "${_value}" PARENT_SCOPE)
endfunction()
