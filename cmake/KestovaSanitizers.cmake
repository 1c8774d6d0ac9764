# AddressSanitizer and UndefinedBehaviorSanitizer for the test build.
if(KESTOVA_SANITIZE)
  set(_kestova_san -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=undefined
                   -fno-omit-frame-pointer)
  add_compile_options(${_kestova_san})
  add_link_options(${_kestova_san})
endif()
