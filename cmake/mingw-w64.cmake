# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads variant):
#   cmake -S host/windows -B build/win -G Ninja -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/mingw-w64.cmake
# With -DKESTOVA_WINDOWS_SDK=<folder> (the Windows SDK that scripts/setup-windows
# builds) packages are found there as well as in the compiler's own root.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KESTOVA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KESTOVA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KESTOVA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KESTOVA_MINGW_TRIPLET}-windres)

list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KESTOVA_WINDOWS_SDK)
set(CMAKE_FIND_ROOT_PATH /usr/${KESTOVA_MINGW_TRIPLET} ${KESTOVA_WINDOWS_SDK})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
