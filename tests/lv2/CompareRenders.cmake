# A cross build's LV2 library computes the native one's bits: compares what
# lv2_render prints for each.
#   cmake "-DNATIVE=lv2_render;LIBRARY" "-DCROSS=run-qemu.sh;ARCH;lv2_render;LIBRARY" -P CompareRenders.cmake
execute_process(COMMAND ${NATIVE} OUTPUT_VARIABLE _native RESULT_VARIABLE _native_result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${CROSS} OUTPUT_VARIABLE _cross RESULT_VARIABLE _cross_result
  OUTPUT_STRIP_TRAILING_WHITESPACE)
if(_cross_result EQUAL 77)
  message(STATUS "${_cross}")
  return()
endif()
if(NOT _native_result EQUAL 0 OR NOT _cross_result EQUAL 0)
  message(FATAL_ERROR "a render failed (native: ${_native_result}, cross: ${_cross_result})")
endif()
if(NOT _native STREQUAL _cross)
  message(FATAL_ERROR "native ${_native}, cross ${_cross}: the libraries compute different bits")
endif()
message(STATUS "both ${_native}")
