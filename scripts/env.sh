# Sourced by the build scripts: compiler cache settings that let a fresh clone in
# another folder reuse earlier work.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# Precompiled headers need pch_defines and time_macros. The header times stay checked:
# a header changed while a source that includes it compiles (a checkout or a merge during
# a build) would otherwise be recorded with the object built from its old text, and every
# folder sharing the cache would be handed that stale object.
export CCACHE_SLOPPINESS=pch_defines,time_macros
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
jobs=${KESTOVA_JOBS:-$(nproc)}
