# The Windows DLLs are built from the same sources as sub-builds, each with
# its own toolchain. Their outputs land in ${CMAKE_BINARY_DIR}/win32 and
# ${CMAKE_BINARY_DIR}/win64; tests run them under Wine.
include(ExternalProject)

set(BORVANE_WINDOWS_TARGETS "")
foreach(_arch IN ITEMS i686 x86_64)
  if(_arch STREQUAL "i686")
    set(_name win32)
  else()
    set(_name win64)
  endif()
  find_program(BORVANE_${_name}_CXX ${_arch}-w64-mingw32-g++)
  if(NOT BORVANE_${_name}_CXX)
    message(STATUS "${_arch}-w64-mingw32-g++ not found: no ${_name} DLL")
    continue()
  endif()
  ExternalProject_Add(borvane_${_name}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${_name}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/toolchain-${_arch}-w64-mingw32.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DBORVANE_TESTS=OFF -DBORVANE_TOOLS=OFF -DBORVANE_BENCH=OFF
      -DBORVANE_WINDOWS=OFF
      -DCMAKE_INSTALL_PREFIX=${CMAKE_BINARY_DIR}/${_name}/install
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  list(APPEND BORVANE_WINDOWS_TARGETS ${_name})
  set(BORVANE_${_name}_DIR ${CMAKE_BINARY_DIR}/${_name})
endforeach()

# Their VST 3 modules join the Linux module in the one bundle.
if(TARGET Borvane5_vst3)
  add_custom_target(borvane_vst3_bundle ALL)
  foreach(_name IN LISTS BORVANE_WINDOWS_TARGETS)
    if(_name STREQUAL "win32")
      set(_arch x86-win)
    else()
      set(_arch x86_64-win)
    endif()
    add_custom_command(TARGET borvane_vst3_bundle POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${BORVANE_VST3_BUNDLE}/Contents/${_arch}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different
        ${CMAKE_BINARY_DIR}/${_name}/Borvane5.vst3/Contents/${_arch}/Borvane5.vst3
        ${BORVANE_VST3_BUNDLE}/Contents/${_arch}/Borvane5.vst3)
    add_dependencies(borvane_vst3_bundle borvane_${_name})
  endforeach()
endif()
