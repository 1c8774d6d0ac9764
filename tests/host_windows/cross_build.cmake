# Configures host/windows with the mingw-w64 toolchain once, then builds it.
# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DTOOLCHAIN_FILE=... -DGENERATOR=... [-DLAUNCHER=ccache] -P cross_build.cmake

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
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE_DIR}" -B "${BINARY_DIR}" -G "${GENERATOR}"
            "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}" -DCMAKE_BUILD_TYPE=Release ${_launcher}
    RESULT_VARIABLE _configured)
  if(NOT _configured EQUAL 0)
    file(REMOVE "${BINARY_DIR}/CMakeCache.txt")
    message(FATAL_ERROR "The Windows host could not be configured")
  endif()
endif()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BINARY_DIR}" RESULT_VARIABLE _built)
if(NOT _built EQUAL 0)
  message(FATAL_ERROR "The Windows host did not build")
endif()
