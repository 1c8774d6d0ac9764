# Configures a project with the mingw-w64 toolchain once, then builds it.
# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DTOOLCHAIN_FILE=... -DGENERATOR=... [-DLAUNCHER=ccache]
#       [-DJOBS=2] [-DOPTIONS=-DA=1|-DB=2] -P cross_build.cmake

# The Linux build's flags (sanitizers above all) mean nothing to the cross compiler.
unset(ENV{CFLAGS})
unset(ENV{CXXFLAGS})
unset(ENV{LDFLAGS})
unset(ENV{CC})
unset(ENV{CXX})

if(NOT EXISTS "${BINARY_DIR}/CMakeCache.txt")
  set(_launcher)
  if(LAUNCHER)
    set(_launcher "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}" "-DCMAKE_C_COMPILER_LAUNCHER=${LAUNCHER}")
  endif()
  string(REPLACE "|" ";" _options "${OPTIONS}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
            "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}" -DCMAKE_BUILD_TYPE=Release ${_launcher} ${_options}
    RESULT_VARIABLE _configured)
  if(NOT _configured EQUAL 0)
    file(REMOVE "${BINARY_DIR}/CMakeCache.txt")
    message(FATAL_ERROR "${SOURCE_DIR} could not be configured for Windows")
  endif()
endif()

set(_parallel)
if(JOBS)
  set(_parallel --parallel "${JOBS}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" ${_parallel} RESULT_VARIABLE _built)
if(NOT _built EQUAL 0)
  message(FATAL_ERROR "${SOURCE_DIR} did not build for Windows")
endif()
