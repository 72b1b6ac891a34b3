# Run by cmake_install.cmake before the other rules (see InstallLayout.cmake):
# chooses the plug-in folders for this install and defines
# borvane_install_plugin_files(), which the formats' rules call.
if(NOT DEFINED BORVANE_PLUGIN_FOLDERS_CHOSEN)
  set(BORVANE_PLUGIN_FOLDERS_CHOSEN 1)
  execute_process(COMMAND id -u OUTPUT_VARIABLE _uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(BORVANE_SYSTEM_INSTALL_DEFAULT OR "$ENV{BORVANE_SYSTEM_INSTALL}" OR _uid STREQUAL "0")
    set(_system ON)
  else()
    set(_system OFF)
    if("$ENV{HOME}" STREQUAL "")
      message(FATAL_ERROR "HOME is not set, so there is no ~/.vst: install as root, or with "
        "BORVANE_SYSTEM_INSTALL=1 in the environment for <prefix>/lib")
    endif()
  endif()
  foreach(_format IN ITEMS vst vst3 lv2 clap)
    if(_system)
      set(BORVANE_PLUGIN_DIR_${_format} "${CMAKE_INSTALL_PREFIX}/lib/${_format}")
    else()
      set(BORVANE_PLUGIN_DIR_${_format} "$ENV{HOME}/.${_format}")
    endif()
  endforeach()
  if(_system)
    message(STATUS "Plug-ins go to ${CMAKE_INSTALL_PREFIX}/lib/{vst,vst3,lv2,clap}")
  else()
    message(STATUS "Plug-ins go to $ENV{HOME}/{.vst,.vst3,.lv2,.clap} (as root, or with BORVANE_SYSTEM_INSTALL=1: <prefix>/lib)")
  endif()
endif()

# borvane_install_plugin_files(FORMAT SUBDIR FILES file... MODULES file...): MODULES
# are the libraries, stripped when the install strips; all are 0644, as
# libraries that hosts open need not be executable.
function(borvane_install_plugin_files format subdir)
  cmake_parse_arguments(PARSE_ARGV 2 _arg "" "" "FILES;MODULES")
  set(_destination "${BORVANE_PLUGIN_DIR_${format}}")
  if(NOT subdir STREQUAL "")
    string(APPEND _destination "/${subdir}")
  endif()
  file(INSTALL ${_arg_FILES} ${_arg_MODULES} DESTINATION "${_destination}"
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  # file(INSTALL) lists what it wrote for install_manifest.txt in this scope.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
  if(CMAKE_INSTALL_DO_STRIP AND BORVANE_STRIP)
    foreach(_module IN LISTS _arg_MODULES)
      get_filename_component(_name "${_module}" NAME)
      execute_process(COMMAND "${BORVANE_STRIP}" --strip-unneeded "$ENV{DESTDIR}${_destination}/${_name}"
        RESULT_VARIABLE _status)
      if(NOT _status EQUAL 0)
        message(FATAL_ERROR "could not strip ${_destination}/${_name}")
      endif()
    endforeach()
  endif()
endfunction()
