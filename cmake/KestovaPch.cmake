# Precompiled Qt headers: each target compiles its own copy (flags differ between
# targets, so a shared one would be rejected silently).
# A precompiled header is ~170 MB with the sanitizers: writing it costs about as much as
# compiling three sources, and every source then maps it, so a target with fewer sources
# builds faster without one. Unity batches (KestovaUnity.cmake) do without as well.
option(KESTOVA_PCH "Precompile the Qt headers of targets with several sources" ON)

# kestova_use_pch(target core|widgets)
function(kestova_use_pch target kind)
  get_target_property(_sources ${target} SOURCES)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH _sources _count)
  if(KESTOVA_PCH AND _count GREATER 3)
    target_precompile_headers(${target} PRIVATE "${PROJECT_SOURCE_DIR}/cmake/pch_${kind}.h")
  endif()
endfunction()
