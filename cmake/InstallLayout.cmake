# Where `cmake --install` and the packages put each file. The plug-in folders
# are chosen when installing, not when configuring: as root, with
# -DBORVANE_SYSTEM_INSTALL=ON or with BORVANE_SYSTEM_INSTALL set in the
# environment (the packages set it), <prefix>/lib/vst, lib/vst3, lib/lv2 and
# lib/clap; otherwise the installing user's ~/.vst, ~/.vst3, ~/.lv2 and
# ~/.clap. The tool goes to <prefix>/bin either way.
option(BORVANE_SYSTEM_INSTALL "Install the plug-ins under <prefix>/lib even when not root" OFF)
# Folders 0755 whatever the umask, as packages have them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The install-time half (cmake/InstallPlugins.cmake) runs before every other
# install rule and defines the borvane_install_plugin_files() that the rules
# of borvane_install_plugin() call.
install(CODE "
set(BORVANE_SYSTEM_INSTALL_DEFAULT \"${BORVANE_SYSTEM_INSTALL}\")
set(BORVANE_STRIP \"${CMAKE_STRIP}\")
include(\"${CMAKE_CURRENT_LIST_DIR}/InstallPlugins.cmake\")")

# borvane_install_plugin(FORMAT [SUBDIR folder] [MODULES library...] [FILES file...]):
# installs a plug-in's libraries and other files (Turtle, resources) into
# FORMAT's folder (vst, vst3, lv2 or clap), or into a folder of it (a
# bundle's).
function(borvane_install_plugin format)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "SUBDIR" "FILES;MODULES")
  set(_list "")
  foreach(_file IN LISTS _arg_FILES)
    string(APPEND _list " \"${_file}\"")
  endforeach()
  set(_modules "")
  foreach(_file IN LISTS _arg_MODULES)
    string(APPEND _modules " \"${_file}\"")
  endforeach()
  install(CODE "borvane_install_plugin_files(${format} \"${_arg_SUBDIR}\" FILES${_list} MODULES${_modules})")
endfunction()

# The uninstall target: every file of the last install, and the bundle folders
# it made.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
    -P ${CMAKE_CURRENT_LIST_DIR}/Uninstall.cmake
  COMMENT "Removing the installed files"
  VERBATIM)
