# Unity builds for the test build (scripts/test: KESTOVA_UNITY_BUILD=ON): the sources of
# a target are compiled in batches of 16, so the Qt and QCoro headers are read and their
# templates instantiated once per batch instead of once per file.
#
# No two sources of one target may define the same name in their anonymous namespaces or
# at file scope (a helper, a fixture struct, a Q_DECLARE_METATYPE), nor take a namespace
# in with a file-scope using-directive: each is an included file of its batch. A helper
# that two files need is written once in a shared header; one that only shares a name
# gets a name of its own. The error "redefinition of '{anonymous}::...'" says which.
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
