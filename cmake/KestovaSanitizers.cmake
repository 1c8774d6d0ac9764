# The sanitizers of the test builds: AddressSanitizer with UndefinedBehaviorSanitizer
# (scripts/test), or ThreadSanitizer alone (scripts/test --thread); the two cannot share a
# process.
if(KESTOVA_SANITIZE AND KESTOVA_SANITIZE_THREAD)
  message(FATAL_ERROR "KESTOVA_SANITIZE and KESTOVA_SANITIZE_THREAD exclude each other")
endif()
if(KESTOVA_SANITIZE)
  set(_kestova_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
                   -fno-omit-frame-pointer)
  add_compile_options(${_kestova_san})
  add_link_options(${_kestova_san})
endif()
if(KESTOVA_SANITIZE_THREAD)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# The test builds check every index into a standard container at its line.
if(KESTOVA_SANITIZE OR KESTOVA_SANITIZE_THREAD)
  add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()
