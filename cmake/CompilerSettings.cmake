# Flags shared by every target of every build, native and cross.

add_compile_options(-Wall -Wextra)

# The filters are specified to the last bit: x86 builds use SSE2 arithmetic
# and no build fuses a multiply with an add (ARM compilers do unless told
# not to), so Linux, Windows and ARM agree.
add_compile_options(-ffp-contract=off -fno-fast-math)
# GCC 12's vectoriser drops the rounding to float between two double
# operations when it pairs the scalar block loop's lanes (the scalar loop
# then differs from the SSE2 one); the SSE2 loop is vectorised by hand.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_compile_options(-fno-tree-vectorize)
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_compile_options(-msse2 -mfpmath=sse)
endif()

if(BORVANE_SANITIZE)
  string(REPLACE "," ";" _sanitizers "${BORVANE_SANITIZE}")
  foreach(_s IN LISTS _sanitizers)
    add_compile_options(-fsanitize=${_s})
    add_link_options(-fsanitize=${_s})
  endforeach()
  add_compile_options(-fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fno-sanitize-recover=all)
endif()

if(WIN32)
  # Each DLL depends on system DLLs only.
  add_link_options(-static-libgcc -static-libstdc++ -static)
endif()
