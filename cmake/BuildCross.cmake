# cmake -DBINARY_DIR=... -DJOBS=N -P BuildCross.cmake: builds one cross
# sub-build with CMAKE_BUILD_PARALLEL_LEVEL jobs when the environment sets it,
# else with JOBS.
cmake_minimum_required(VERSION 3.20)
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL} AND NOT "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" STREQUAL "")
  set(JOBS "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BINARY_DIR}" --parallel ${JOBS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the sub-build in ${BINARY_DIR} failed")
endif()
