# Every target with the automatic moc step runs moc through cmake/moc-own-file.sh, which
# gives moc the file it reads without the include folders (see there). A fresh build runs
# moc on every class: this takes it from minutes to seconds.
get_target_property(_kestova_moc Qt6::moc IMPORTED_LOCATION)
set(KESTOVA_MOC "${_kestova_moc}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/moc-own-file.sh.in" "${CMAKE_BINARY_DIR}/moc-own-file.sh"
               @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
               WORLD_READ WORLD_EXECUTE)

function(_kestova_moc_own_file directory)
  get_property(_targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_automoc ${_target} AUTOMOC)
    if(_automoc)
      set_target_properties(${_target} PROPERTIES AUTOMOC_EXECUTABLE "${CMAKE_BINARY_DIR}/moc-own-file.sh")
    endif()
  endforeach()
  get_property(_subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
  foreach(_subdirectory IN LISTS _subdirectories)
    _kestova_moc_own_file("${_subdirectory}")
  endforeach()
endfunction()

_kestova_moc_own_file("${PROJECT_SOURCE_DIR}")
