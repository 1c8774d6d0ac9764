# Lays out the Windows folder beside kestova.exe: the Qt plugins the application
# uses, qt.conf, Qt's own translations, then every library that those files and the
# program's own import, found in the SDK and the compiler's runtime folders.
# cmake -DOUT=... -DSDK=... -DOBJDUMP=... -DSTRIP=... -DRUNTIME_DIRS=a;b -DTRANSLATIONS=... -P KestovaWindowsDeploy.cmake

foreach(_required OUT SDK OBJDUMP STRIP RUNTIME_DIRS TRANSLATIONS)
  if(NOT ${_required})
    message(FATAL_ERROR "KestovaWindowsDeploy: ${_required} is not set")
  endif()
endforeach()

# Qt's and the compiler's libraries come with their debug information (libstdc++
# alone carries 19 MB of it), which no user's machine needs: they are copied without.
function(kestova_deploy_library source destination)
  if(EXISTS "${destination}" AND NOT "${source}" IS_NEWER_THAN "${destination}")
    return()
  endif()
  execute_process(COMMAND "${STRIP}" --strip-debug -o "${destination}" "${source}"
                  RESULT_VARIABLE _result ERROR_VARIABLE _error)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "${source} could not be copied to ${destination}: ${_error}")
  endif()
endfunction()

# Platform window, styles, image formats (SVG, JPEG, GIF, icons), TLS through the
# system's Schannel, network reachability, printers, position sources.
set(_plugin_folders platforms styles imageformats iconengines tls networkinformation printsupport position)
set(_plugins)
foreach(_folder IN LISTS _plugin_folders)
  file(MAKE_DIRECTORY "${OUT}/plugins/${_folder}")
  file(GLOB _found "${SDK}/plugins/${_folder}/*.dll")
  foreach(_plugin IN LISTS _found)
    get_filename_component(_name "${_plugin}" NAME)
    kestova_deploy_library("${_plugin}" "${OUT}/plugins/${_folder}/${_name}")
    list(APPEND _plugins "${OUT}/plugins/${_folder}/${_name}")
  endforeach()
endforeach()
if(NOT EXISTS "${OUT}/plugins/platforms/qwindows.dll")
  message(FATAL_ERROR "The SDK in ${SDK} has no Windows platform plugin")
endif()

file(WRITE "${OUT}/qt.conf.new" "[Paths]\nPrefix = .\nPlugins = plugins\nTranslations = translations\n")
file(COPY_FILE "${OUT}/qt.conf.new" "${OUT}/qt.conf" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}/qt.conf.new")

# Qt's own texts (dialog buttons, context menus) in the application's languages.
file(MAKE_DIRECTORY "${OUT}/translations")
foreach(_language ar en)
  if(EXISTS "${TRANSLATIONS}/qtbase_${_language}.qm")
    file(COPY_FILE "${TRANSLATIONS}/qtbase_${_language}.qm" "${OUT}/translations/qtbase_${_language}.qm"
         ONLY_IF_DIFFERENT)
  else()
    message(WARNING "Qt's ${_language} translation is missing from ${TRANSLATIONS}")
  endif()
endforeach()

file(GLOB _own_libraries "${OUT}/*.dll")
# Windows finds a library whatever the case of its name, and CMake looks the imported
# names up in lower case (qt6core.dll for Qt6Core.dll): the folders are searched
# through links named in lower case, ours first.
get_filename_component(_names "${OUT}/../windows-deploy-names" ABSOLUTE)
file(REMOVE_RECURSE "${_names}")
file(MAKE_DIRECTORY "${_names}")
foreach(_folder IN ITEMS "${OUT}" "${SDK}/bin" ${RUNTIME_DIRS})
  file(GLOB _libraries "${_folder}/*.dll" "${_folder}/*.DLL")
  foreach(_library IN LISTS _libraries)
    get_filename_component(_name "${_library}" NAME)
    string(TOLOWER "${_name}" _name)
    if(NOT EXISTS "${_names}/${_name}")
      file(CREATE_LINK "${_library}" "${_names}/${_name}" SYMBOLIC)
    endif()
  endforeach()
endforeach()
set(CMAKE_GET_RUNTIME_DEPENDENCIES_PLATFORM "windows+pe")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_TOOL "objdump")
set(CMAKE_GET_RUNTIME_DEPENDENCIES_COMMAND "${OBJDUMP}")
file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${OUT}/kestova.exe"
  LIBRARIES "${OUT}/data/app.so" ${_own_libraries} ${_plugins}
  DIRECTORIES "${_names}"
  RESOLVED_DEPENDENCIES_VAR _resolved
  UNRESOLVED_DEPENDENCIES_VAR _unresolved
  # The system's own libraries are on every Windows machine.
  PRE_EXCLUDE_REGEXES "^api-ms-" "^ext-ms-"
  POST_EXCLUDE_REGEXES "^[A-Za-z]:[/\\\\][Ww][Ii][Nn][Dd][Oo][Ww][Ss]")

foreach(_link IN LISTS _resolved)
  file(REAL_PATH "${_link}" _library)
  get_filename_component(_name "${_library}" NAME)
  get_filename_component(_folder "${_library}" DIRECTORY)
  if(NOT _folder STREQUAL OUT)
    kestova_deploy_library("${_library}" "${OUT}/${_name}")
  endif()
endforeach()

# What stays unresolved must be the system's: a library of Qt's, ours or the
# compiler's missing here would stop the program from starting on Windows.
foreach(_name IN LISTS _unresolved)
  string(TOLOWER "${_name}" _lower)
  if(_lower MATCHES "^(qt6|kestova|qcoro|qt6keychain|lib(stdc|gcc|winpthread))")
    message(FATAL_ERROR "${_name} is imported by the Windows folder but was not found")
  endif()
endforeach()
