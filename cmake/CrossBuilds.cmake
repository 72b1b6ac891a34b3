# The plug-in for other platforms, built from the same sources as sub-builds
# with their own toolchains: the Windows DLLs (mingw-w64) and the 64-bit ARM
# Linux library (Debian's aarch64 cross compiler). Each sub-build configures
# the whole tree, so every format's library comes along, with the programs
# from tests/ that the host's tests run beside them under Wine or qemu-user.
# Outputs land in ${CMAKE_BINARY_DIR}/<name>; BORVANE_CROSS_BUILDS lists the
# names of the sub-builds whose compiler is installed.
include(ExternalProject)

# Each sub-build runs its own build tool: CMAKE_BUILD_PARALLEL_LEVEL at build
# time, else this, sets how many jobs it starts.
cmake_host_system_information(RESULT _cores QUERY NUMBER_OF_LOGICAL_CORES)
set(BORVANE_CROSS_JOBS ${_cores} CACHE STRING
  "Parallel jobs of each cross sub-build when CMAKE_BUILD_PARALLEL_LEVEL is not set")

function(borvane_cross_build name compiler toolchain) # extra cmake arguments...
  find_program(BORVANE_${name}_CXX ${compiler})
  if(NOT BORVANE_${name}_CXX)
    message(STATUS "${compiler} not found: no ${name} build")
    return()
  endif()
  ExternalProject_Add(borvane_${name}
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/${name}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/${toolchain}
      -DCMAKE_BUILD_TYPE=Release
      -DBORVANE_TESTS=OFF -DBORVANE_TOOLS=OFF -DBORVANE_BENCH=OFF
      -DBORVANE_REALTIME_CHECKS=${BORVANE_REALTIME_CHECKS}
      -DCMAKE_INSTALL_PREFIX=${CMAKE_BINARY_DIR}/${name}/install
      ${ARGN}
    BUILD_COMMAND ${CMAKE_COMMAND} -DBINARY_DIR=<BINARY_DIR> -DJOBS=${BORVANE_CROSS_JOBS}
      -P ${CMAKE_SOURCE_DIR}/cmake/BuildCross.cmake
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)
  set(BORVANE_CROSS_BUILDS ${BORVANE_CROSS_BUILDS} ${name} PARENT_SCOPE)
endfunction()

set(BORVANE_CROSS_BUILDS "")
if(BORVANE_WINDOWS)
  borvane_cross_build(win32 i686-w64-mingw32-g++ toolchain-i686-w64-mingw32.cmake)
  borvane_cross_build(win64 x86_64-w64-mingw32-g++ toolchain-x86_64-w64-mingw32.cmake)
endif()
if(BORVANE_AARCH64)
  # With the tool, for the arm64 package.
  borvane_cross_build(linux-aarch64 aarch64-linux-gnu-g++ toolchain-aarch64-linux-gnu.cmake -DBORVANE_TOOLS=ON)
endif()
