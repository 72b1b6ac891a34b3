# The Windows DLL computes what the Linux library computes: compares the
# digests that borvane_validate --digest prints for each.
#   cmake -DLINUX_VALIDATOR=... -DLINUX_LIBRARY=... "-DWINDOWS_RUN=run-wine.sh ARCH PREFIX EXE DLL"
#         -P CompareDigests.cmake
# Says "skipped: Wine is not installed" and stops when it is not.
execute_process(COMMAND ${LINUX_VALIDATOR} ${LINUX_LIBRARY} --digest
  OUTPUT_VARIABLE _linux RESULT_VARIABLE _linux_result OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${WINDOWS_RUN} --digest
  OUTPUT_VARIABLE _windows RESULT_VARIABLE _windows_result OUTPUT_STRIP_TRAILING_WHITESPACE)
if(_windows_result EQUAL 77)
  message(STATUS "skipped: Wine is not installed")
  return()
endif()
if(NOT _linux_result EQUAL 0 OR NOT _windows_result EQUAL 0)
  message(FATAL_ERROR "a digest run failed (Linux: ${_linux_result}, Windows: ${_windows_result})")
endif()
if(NOT _linux STREQUAL _windows)
  message(FATAL_ERROR "Linux ${_linux}, Windows ${_windows}: the libraries compute different numbers")
endif()
message(STATUS "both ${_linux}")
