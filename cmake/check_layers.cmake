# Checks that every include under app/ points down the layers, and that the core's
# folders never include a Qt Widgets header. Run as the CTest test app/layers, or:
#   cmake -DAPP_DIR=<source>/app [-DQT_INCLUDE_DIR=<qt6 include dir>] -P cmake/check_layers.cmake
#
# The layers, bottom to top; a file belongs to the longest folder that holds it, and may
# include files of its own layer and of the layers below. Includes that resolve to no
# file under app/ (Qt, the engine, generated headers) are not layers of the app.
set(_layers
  utils/constants
  utils/config
  utils/helpers
  classes
  utils/localization
  services/storage
  services/device
  services/network
  services/notifications
  services/platform
  services/printing
  services/location
  apis/support
  apis
  repositories
  providers/base
  providers
  # app_ui from here on
  toolkit
  uis/theme
  uis/widgets
  uis/screens
  uis/routing
  app.h
  app.cpp
  main.cpp)
# The first layer of app_ui: everything below it is app_core, which has no Qt Widgets.
set(_first_ui_layer toolkit)

if(NOT APP_DIR)
  get_filename_component(APP_DIR "${CMAKE_CURRENT_LIST_DIR}/../app" ABSOLUTE)
endif()
if(NOT QT_INCLUDE_DIR)
  foreach(_candidate /usr/include/x86_64-linux-gnu/qt6 /usr/include/aarch64-linux-gnu/qt6 /usr/include/qt6)
    if(EXISTS "${_candidate}/QtWidgets")
      set(QT_INCLUDE_DIR "${_candidate}")
      break()
    endif()
  endforeach()
endif()

# The layer's index of a path relative to app/, or -1 when no layer holds it.
function(_layer_of path out)
  set(_best -1)
  set(_best_length 0)
  set(_index 0)
  foreach(_layer IN LISTS _layers)
    string(LENGTH "${_layer}" _length)
    if(path STREQUAL _layer OR path MATCHES "^${_layer}/")
      if(_length GREATER _best_length)
        set(_best ${_index})
        set(_best_length ${_length})
      endif()
    endif()
    math(EXPR _index "${_index} + 1")
  endforeach()
  set(${out} ${_best} PARENT_SCOPE)
endfunction()

list(FIND _layers ${_first_ui_layer} _first_ui_index)

# Qt Widgets' header names that no other Qt module has (QtWidgets keeps a few of Qt 5's
# headers that moved to QtGui).
set(_widgets_headers)
if(QT_INCLUDE_DIR AND EXISTS "${QT_INCLUDE_DIR}/QtWidgets")
  file(GLOB _widgets RELATIVE "${QT_INCLUDE_DIR}/QtWidgets" "${QT_INCLUDE_DIR}/QtWidgets/*")
  file(GLOB _gui RELATIVE "${QT_INCLUDE_DIR}/QtGui" "${QT_INCLUDE_DIR}/QtGui/*")
  list(REMOVE_ITEM _widgets ${_gui})
  set(_widgets_headers ${_widgets})
else()
  message(WARNING "Qt's QtWidgets headers not found (set QT_INCLUDE_DIR): only <QtWidgets/...> is checked")
endif()

file(GLOB_RECURSE _sources RELATIVE "${APP_DIR}" "${APP_DIR}/*.h" "${APP_DIR}/*.cpp")
list(SORT _sources)
set(_faults)
set(_unplaced)
foreach(_source IN LISTS _sources)
  _layer_of("${_source}" _from)
  if(_from EQUAL -1)
    list(APPEND _unplaced "${_source}")
    continue()
  endif()
  list(GET _layers ${_from} _from_name)
  get_filename_component(_source_dir "${_source}" DIRECTORY)
  file(STRINGS "${APP_DIR}/${_source}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]*)[>\"].*$" "\\1;\\2" _parsed "${_line}")
    list(GET _parsed 0 _kind)
    list(GET _parsed 1 _header)
    if(_kind STREQUAL "<")
      if(_from LESS _first_ui_index)
        get_filename_component(_header_name "${_header}" NAME)
        list(FIND _widgets_headers "${_header_name}" _is_widgets)
        if(_header MATCHES "^QtWidgets(/|$)" OR (NOT _header MATCHES "/" AND _is_widgets GREATER -1))
          list(APPEND _faults
               "app/${_source} (${_from_name}, app_core) includes the Qt Widgets header <${_header}>")
        endif()
      endif()
      continue()
    endif()
    # A quoted include: beside the file first, then from app/.
    if(_source_dir AND EXISTS "${APP_DIR}/${_source_dir}/${_header}")
      set(_target "${_source_dir}/${_header}")
    elseif(EXISTS "${APP_DIR}/${_header}")
      set(_target "${_header}")
    else()
      continue()
    endif()
    get_filename_component(_target "${APP_DIR}/${_target}" ABSOLUTE)
    file(RELATIVE_PATH _target "${APP_DIR}" "${_target}")
    _layer_of("${_target}" _to)
    if(_to GREATER _from)
      list(GET _layers ${_to} _to_name)
      list(APPEND _faults
           "app/${_source} (${_from_name}) includes \"${_header}\" of ${_to_name}, a layer above it")
    elseif(_from LESS _first_ui_index AND _to EQUAL -1)
      list(APPEND _faults "app/${_source} (${_from_name}) includes \"${_header}\", which no layer holds")
    endif()
  endforeach()
endforeach()

foreach(_source IN LISTS _unplaced)
  list(APPEND _faults "app/${_source} lies in no layer: add its folder to cmake/check_layers.cmake")
endforeach()

list(LENGTH _sources _count)
if(_faults)
  list(LENGTH _faults _fault_count)
  string(REPLACE ";" "\n  " _report "${_faults}")
  message(FATAL_ERROR "${_fault_count} layering faults (an include must point to its own layer or one "
                      "below; the order, bottom to top, is in cmake/check_layers.cmake):\n  ${_report}")
endif()
message(STATUS "layers: ${_count} files under app/ include only downward")
