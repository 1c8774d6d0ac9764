# Unity builds for the test build (scripts/test: KESTOVA_UNITY_BUILD=ON): the sources of
# a target are compiled in batches of 16, so the Qt and QCoro headers are read and their
# templates instantiated once per batch instead of once per file.
#
# No two sources of one target may define the same name in their anonymous namespaces or
# at file scope (a helper, a fixture struct, a Q_DECLARE_METATYPE), nor take a namespace
# in with a file-scope using-directive: each is an included file of its batch. A helper
# that two files need is written once in a shared header; one that only shares a name
# gets a name of its own. The error "redefinition of '{anonymous}::...'" says which.
#
# The batches are written here rather than by CMake's UNITY_BUILD: CMake's batches include
# each source by its absolute path, so a clone in another folder compiles batches that
# differ in their text (and in every __FILE__ of the sources) and misses the compiler
# cache. These include each source by its path relative to the batch, which is the same
# in every clone whose build folder sits at the same place below the source folder.
option(KESTOVA_UNITY_BUILD "Build the libraries that allow it in unity batches" OFF)

set(_kestova_unity_targets app_core kestova_engine host_core fake_server test_support app_ui test_support_app
  app_core_tests app_ui_tests support_tests tools_demo_backend_tests plugins_tests journey_tests engine_tests
  host_tests host_windows_tests)
set(_kestova_unity_batch_size 16)

# Whether `file` of `target` may join a batch: a C++ source of the project that compiles
# with the target's own flags (a source with flags, definitions or include folders of its
# own is compiled alone, as CMake's unity builds do).
function(_kestova_unity_candidate target file out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT file MATCHES "\\.(cpp|cc|cxx)$" OR file MATCHES "\\$<")
    return()
  endif()
  set(_properties COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES SKIP_UNITY_BUILD_INCLUSION
                  GENERATED)
  # A source that an earlier target of the same folder put in its batches is marked as a
  # header there; it still joins this target's batches.
  get_target_property(_source_dir ${target} SOURCE_DIR)
  cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY "${_source_dir}" NORMALIZE OUTPUT_VARIABLE _absolute)
  get_property(_batched GLOBAL PROPERTY _KESTOVA_UNITY_BATCHED)
  if(NOT "${_source_dir}|${_absolute}" IN_LIST _batched)
    list(APPEND _properties HEADER_FILE_ONLY)
  endif()
  foreach(_property IN LISTS _properties)
    get_source_file_property(_value "${file}" TARGET_DIRECTORY ${target} ${_property})
    if(_value)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

function(_kestova_unity_batches target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  get_target_property(_binary_dir ${target} BINARY_DIR)
  set(_batch_dir "${_binary_dir}/${target}_batches")
  set(_members)
  foreach(_source IN LISTS _sources)
    _kestova_unity_candidate(${target} "${_source}" _take)
    if(_take)
      list(APPEND _members "${_source}")
    endif()
  endforeach()
  set(_batches)
  set(_index 0)
  list(LENGTH _members _count)
  while(_count GREATER 0)
    set(_text "/* Sources of ${target} compiled as one unit (cmake/KestovaUnity.cmake). */\n")
    set(_taken 0)
    while(_taken LESS _kestova_unity_batch_size AND _count GREATER 0)
      list(POP_FRONT _members _source)
      cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY "${_source_dir}" NORMALIZE)
      file(RELATIVE_PATH _relative "${_batch_dir}" "${_source}")
      string(APPEND _text "#include \"${_relative}\"\n")
      set_source_files_properties("${_source}" TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      set_property(GLOBAL APPEND PROPERTY _KESTOVA_UNITY_BATCHED "${_source_dir}|${_source}")
      math(EXPR _taken "${_taken} + 1")
      list(LENGTH _members _count)
    endwhile()
    set(_batch "${_batch_dir}/batch_${_index}.cpp")
    # Written only when its text changes, so that a new configuration rebuilds nothing.
    file(CONFIGURE OUTPUT "${_batch}" CONTENT "${_text}" @ONLY)
    list(APPEND _batches "${_batch}")
    math(EXPR _index "${_index} + 1")
  endwhile()
  target_sources(${target} PRIVATE ${_batches})
endfunction()

if(KESTOVA_UNITY_BUILD)
  foreach(_target IN LISTS _kestova_unity_targets)
    if(NOT TARGET ${_target})
      continue()
    endif()
    _kestova_unity_batches(${_target})
    # A batch reads the headers once: a precompiled header would cost more than it saves.
    set_target_properties(${_target} PROPERTIES PRECOMPILE_HEADERS "")
    # Each source is an included file in its batch, so g++ takes a coroutine frame that
    # holds a type of the source's anonymous namespace for a header's type.
    target_compile_options(${_target} PRIVATE -Wno-subobject-linkage)
  endforeach()
endif()
