# What a Linux build installs beside the plug-ins (the tool, its manual page,
# the documents) and its Debian package through CPack. The host's build adds
# the `packages` target, which writes dist/: this build's package, the 64-bit
# ARM build's, the Windows zip and SHA256SUMS.
if(WIN32)
  return()
endif()
set(_staging ${CMAKE_BINARY_DIR}/packaging)
find_program(BORVANE_GZIP gzip REQUIRED)

if(TARGET borvane5)
  install(TARGETS borvane5 RUNTIME DESTINATION bin)

  # A cross build runs the tool under qemu-user for its help.
  set(_run "")
  if(CMAKE_CROSSCOMPILING)
    find_program(BORVANE_QEMU qemu-${CMAKE_SYSTEM_PROCESSOR} REQUIRED)
    set(_run ${BORVANE_QEMU} -L /usr/${CMAKE_LIBRARY_ARCHITECTURE})
  endif()
  add_custom_command(OUTPUT ${_staging}/borvane5.1.gz
    COMMAND ${CMAKE_COMMAND} "-DTOOL=${_run};$<TARGET_FILE:borvane5>" -DVERSION=${PROJECT_VERSION}
      -DOUTPUT=${_staging}/borvane5.1.gz -DGZIP=${BORVANE_GZIP} -P ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
    DEPENDS borvane5 ${CMAKE_CURRENT_LIST_DIR}/ManPage.cmake
    COMMENT "Writing the manual page of borvane5" VERBATIM)
  add_custom_target(borvane5_man ALL DEPENDS ${_staging}/borvane5.1.gz)
  install(FILES ${_staging}/borvane5.1.gz DESTINATION share/man/man1)
endif()

add_custom_command(OUTPUT ${_staging}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_staging}
  COMMAND ${BORVANE_GZIP} -9n < ${PROJECT_SOURCE_DIR}/packaging/changelog > ${_staging}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(borvane5_changelog ALL DEPENDS ${_staging}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright ${_staging}/changelog.gz
  DESTINATION share/doc/borvane5)

# The Debian package: borvane5_VERSION_ARCH.deb, the plug-ins in /usr/lib,
# stripped, its dependencies read from what the binaries link.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "aarch64")
  set(BORVANE_DEB_ARCH arm64)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(BORVANE_DEB_ARCH amd64)
else()
  return()
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME borvane5)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(TARGET borvane5_product)
  borvane_product_get(borvane5_product vendor CPACK_PACKAGE_VENDOR)
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "five-band parametric equaliser plug-in (VST 2, VST 3, LV2, CLAP)")
set(CPACK_PACKAGE_DESCRIPTION "Borvane5 is a stereo five-band parametric equaliser for VST 2, VST 3, LV2
and CLAP hosts. Each band is a bell filter with its own centre frequency,
gain, Q, bypass, loudness compensation and choice of three peaking
designs; a master gain follows. Coefficient changes glide, so automation
never clicks, and the editor shows and edits the response.
.
The package also holds borvane5, a command-line tool that renders audio
files through the same equaliser, bit for bit as the plug-in does, and
draws the editor's picture and a labelled plot of the response.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${BORVANE_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Veltrimonics <borvane5@veltrimonics.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Read by cpack itself: the plug-ins go to /usr/lib whoever packages, and
# dpkg-shlibdeps reads the libraries of the package's architecture.
set(CPACK_PROJECT_CONFIG_FILE ${_staging}/CPackOptions.cmake)
file(WRITE ${CPACK_PROJECT_CONFIG_FILE} "set(ENV{BORVANE_SYSTEM_INSTALL} 1)
set(ENV{DEB_HOST_ARCH} ${BORVANE_DEB_ARCH})
")
include(CPack)

if(CMAKE_CROSSCOMPILING)
  return()
endif()

# The real-time checks are for the tests: no package may carry them.
if(BORVANE_REALTIME_CHECKS)
  add_custom_target(packages
    COMMAND ${CMAKE_COMMAND} -E echo "packages: this build carries the test-only real-time checks (BORVANE_REALTIME_CHECKS); scripts/package.sh makes the packages in a build without them"
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()

# dist/ from this build and the sub-builds (cmake/CrossBuilds.cmake).
set(BORVANE_DIST ${CMAKE_BINARY_DIR}/dist CACHE INTERNAL "Where the packages target writes")
add_custom_target(packages
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DDIST=${BORVANE_DIST} -DVERSION=${PROJECT_VERSION}
    -DSOURCE=${PROJECT_SOURCE_DIR} -DCPACK=${CMAKE_CPACK_COMMAND} "-DCROSS_BUILDS=${BORVANE_CROSS_BUILDS}"
    -P ${CMAKE_CURRENT_LIST_DIR}/MakePackages.cmake
  COMMENT "Writing the packages into ${BORVANE_DIST}"
  USES_TERMINAL VERBATIM)
foreach(_target IN ITEMS Borvane5 Borvane5_vst3 borvane_vst3_bundle Borvane5_lv2 Borvane5_lv2_ui Borvane5_clap
    borvane5 borvane5_man borvane5_changelog)
  if(TARGET ${_target})
    add_dependencies(packages ${_target})
  endif()
endforeach()
foreach(_name IN LISTS BORVANE_CROSS_BUILDS)
  add_dependencies(packages borvane_${_name})
endforeach()
