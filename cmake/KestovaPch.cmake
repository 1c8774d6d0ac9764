# Precompiled Qt headers: each target compiles its own copy (flags differ between
# targets, so a shared one would be rejected silently).
# kestova_use_pch(target core|widgets)
function(kestova_use_pch target kind)
  target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch_${kind}.h")
endfunction()
