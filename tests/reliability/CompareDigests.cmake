# Another build's library computes what the Linux library computes: compares
# the digests that borvane_validate --digest prints for each.
#   cmake -DLINUX_VALIDATOR=... -DLINUX_LIBRARY=... "-DOTHER_RUN=runner ... EXE LIBRARY"
#         -P CompareDigests.cmake
# OTHER_RUN is run-wine.sh or run-qemu.sh with its arguments; when it skips
# (77: Wine or qemu-user is not installed) this says its "skipped: ..." and stops.
execute_process(COMMAND ${LINUX_VALIDATOR} ${LINUX_LIBRARY} --digest
  OUTPUT_VARIABLE _linux RESULT_VARIABLE _linux_result OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND ${OTHER_RUN} --digest
  OUTPUT_VARIABLE _other RESULT_VARIABLE _other_result OUTPUT_STRIP_TRAILING_WHITESPACE)
if(_other_result EQUAL 77)
  message(STATUS "${_other}")
  return()
endif()
if(NOT _linux_result EQUAL 0 OR NOT _other_result EQUAL 0)
  message(FATAL_ERROR "a digest run failed (Linux: ${_linux_result}, other: ${_other_result})")
endif()
if(NOT _linux STREQUAL _other)
  message(FATAL_ERROR "Linux ${_linux}, other ${_other}: the libraries compute different numbers")
endif()
message(STATUS "both ${_linux}")
