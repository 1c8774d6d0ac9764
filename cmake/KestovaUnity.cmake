# Unity builds for the test build (scripts/test: KESTOVA_UNITY_BUILD=ON): the sources of
# a target are compiled in batches of 16, so the Qt and QCoro headers are read and their
# templates instantiated once per batch instead of once per file.
#
# Only the targets below take part: their sources define no two helpers of one name in
# their anonymous namespaces. The screens' private view parts and the tests' fixtures
# are written file by file under the same few names, so app_ui and the test executables
# build file by file. A new source that clashes with another one in its batch
# ("redefinition of '{anonymous}::...'") gets a name of its own, or the property
# SKIP_UNITY_BUILD_INCLUSION in the list below.
option(KESTOVA_UNITY_BUILD "Build the libraries that allow it in unity batches" OFF)

set(_kestova_unity_targets app_core kestova_engine host_core fake_server test_support app_ui test_support_app
  app_core_tests app_ui_tests support_tests tools_demo_backend_tests plugins_tests journey_tests engine_tests
  host_tests host_windows_tests)

if(KESTOVA_UNITY_BUILD)
  foreach(_target IN LISTS _kestova_unity_targets)
    if(NOT TARGET ${_target})
      continue()
    endif()
    set_target_properties(${_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16
      # A batch reads the headers once: a precompiled header would cost more than it saves.
      PRECOMPILE_HEADERS "")
    # Each source is an included file in its batch, so g++ takes a coroutine frame that
    # holds a type of the source's anonymous namespace for a header's type.
    target_compile_options(${_target} PRIVATE -Wno-subobject-linkage)
  endforeach()
endif()
