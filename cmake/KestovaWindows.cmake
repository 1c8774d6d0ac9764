# The Windows build of the whole product, cross-built with mingw-w64 against the
# Windows SDK that scripts/setup-windows makes (Qt, QCoro, QtKeychain):
#   ./scripts/setup-windows
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=$PWD/cmake/mingw-w64.cmake \
#         -DKESTOVA_WINDOWS_SDK=$HOME/.cache/kestova/windows-sdk
#   cmake --build build/windows
# build/windows/out/ is then the folder to copy to a Windows machine: kestova.exe,
# the engine and plugin libraries, data\app.so (the application), the Qt libraries
# and plugins with qt.conf, and Qt's own translations. Included by the top-level
# CMakeLists.txt for a Windows target; tests, tools and fuzz targets stay Linux's.

set(KESTOVA_WINDOWS_SDK "" CACHE PATH "The Windows SDK made by scripts/setup-windows")
if(NOT KESTOVA_WINDOWS_SDK OR NOT EXISTS "${KESTOVA_WINDOWS_SDK}/kestova-sdk.complete")
  message(FATAL_ERROR "The Windows build needs the Windows SDK: run scripts/setup-windows and configure "
                      "with -DKESTOVA_WINDOWS_SDK=<its folder> (now: \"${KESTOVA_WINDOWS_SDK}\")")
endif()
option(KESTOVA_WINDOWS_TEST_DRIVER "Build the wine tests' in-process driver (never part of the folder)" OFF)
# The folder is what users get: optimised unless another build type is asked for
# (without one, the compiler neither optimises nor adds debug information).
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type of the Windows folder" FORCE)
endif()

enable_language(C)
# kestova_engine.dll, not libkestova_engine.dll; import libraries stay out of the folder.
set(CMAKE_SHARED_LIBRARY_PREFIX "")
set(CMAKE_IMPORT_LIBRARY_PREFIX "")

find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network WebSockets Svg Positioning PrintSupport
             Concurrent)
find_package(QCoro6 REQUIRED COMPONENTS Core Network WebSockets)
find_package(Qt6Keychain REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
qcoro_enable_coroutines()
# Debian's resource compiler (the host tool) packs with zstd, which the Windows Qt is
# built without: the resources use zlib here.
set(CMAKE_AUTORCC_OPTIONS --no-zstd)

set(KESTOVA_OUTPUT_DIR "${CMAKE_BINARY_DIR}/out")
set(KESTOVA_DATA_DIR "${KESTOVA_OUTPUT_DIR}/data")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${KESTOVA_OUTPUT_DIR}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")

# Every library of ours here targets Windows 10 with the wide-character API.
add_compile_definitions(UNICODE _UNICODE NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00)

add_subdirectory(engine)
# The engine's C interface for the Win32 host. Its exported functions switch off
# the linker's automatic export, which the application still needs for the C++ side.
target_sources(kestova_engine PRIVATE
  engine/windows/engine_api.cpp engine/windows/view_container.cpp engine/windows/view_container.h
  engine/windows/registrar_handle.h host/windows/platform/kestova_engine.h)
target_link_options(kestova_engine PRIVATE -Wl,--export-all-symbols)

add_subdirectory(plugins)
# Each plugin library gets the C registration entry the host links against.
set(_kestova_plugin_entries
  file_selector KestovaFileSelectorPluginRegister registerFileSelectorPlugin
  secure_storage KestovaSecureStoragePluginRegister registerSecureStoragePlugin
  geolocation KestovaGeolocationPluginRegister registerGeolocationPlugin
  printing KestovaPrintingPluginRegister registerPrintingPlugin
  url_launcher KestovaUrlLauncherPluginRegister registerUrlLauncherPlugin)
while(_kestova_plugin_entries)
  list(POP_FRONT _kestova_plugin_entries _plugin _entry _register)
  target_sources(kestova_plugin_${_plugin} PRIVATE plugins/windows/registration_entry.cpp)
  target_compile_definitions(kestova_plugin_${_plugin} PRIVATE
    KESTOVA_PLUGIN_ENTRY=${_entry} KESTOVA_PLUGIN_REGISTER=${_register}
    "KESTOVA_PLUGIN_HEADER=\"plugins/${_plugin}/${_plugin}_plugin.h\"")
endwhile()
target_sources(kestova_plugin_printing PRIVATE
  plugins/printing/windows/system_pdf_printing.cpp plugins/printing/windows/system_pdf_printing.h)
target_link_libraries(kestova_plugin_printing PRIVATE shell32 ole32)

add_subdirectory(app)
# data\app.so, the name the host gives the engine, like on Linux.
set_target_properties(app PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${KESTOVA_DATA_DIR}")

set(KESTOVA_WINDOWS_PRODUCT ON)
add_subdirectory(host/windows "${CMAKE_BINARY_DIR}/host-windows")
# The host has its own wWinMain: none of Qt's entry point.
set_target_properties(kestova PROPERTIES qt_no_entrypoint TRUE)

# The folder's Qt libraries and plugins, qt.conf, Qt's own translations and the
# compiler's runtime libraries, found from what the program's files import.
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libstdc++-6.dll
                OUTPUT_VARIABLE _kestova_libstdcxx OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=libwinpthread-1.dll
                OUTPUT_VARIABLE _kestova_winpthread OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(_kestova_runtime_dir "${_kestova_libstdcxx}" DIRECTORY)
get_filename_component(_kestova_pthread_dir "${_kestova_winpthread}" DIRECTORY)
find_program(KESTOVA_MINGW_OBJDUMP x86_64-w64-mingw32-objdump REQUIRED)
find_program(KESTOVA_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
set(KESTOVA_QT_TRANSLATIONS_DIR "/usr/share/qt6/translations" CACHE PATH
    "Qt's own translations (qt6-translations-l10n: the same files serve every platform)")

set(_kestova_folder_targets kestova app kestova_engine kestova_channels kestova_plugin_common
    kestova_plugin_file_selector kestova_plugin_secure_storage kestova_plugin_geolocation
    kestova_plugin_printing kestova_plugin_url_launcher)
add_custom_target(windows_folder ALL
  COMMAND "${CMAKE_COMMAND}"
    "-DOUT=${KESTOVA_OUTPUT_DIR}"
    "-DSDK=${KESTOVA_WINDOWS_SDK}"
    "-DOBJDUMP=${KESTOVA_MINGW_OBJDUMP}"
    "-DSTRIP=${KESTOVA_MINGW_STRIP}"
    "-DRUNTIME_DIRS=${_kestova_runtime_dir};${_kestova_pthread_dir}"
    "-DTRANSLATIONS=${KESTOVA_QT_TRANSLATIONS_DIR}"
    -P "${PROJECT_SOURCE_DIR}/cmake/KestovaWindowsDeploy.cmake"
  COMMENT "Laying out the Windows folder"
  VERBATIM)
add_dependencies(windows_folder ${_kestova_folder_targets})

if(KESTOVA_WINDOWS_TEST_DRIVER)
  # Loaded only when a test names it (a Qt generic plugin from the tests' own plugin
  # folder): finds the screens' widgets, moves the real mouse and keyboard, grabs the screen.
  add_library(kestova_test_driver MODULE tests/host_windows/driver/test_driver.cpp
              tests/host_windows/driver/test_driver.json)
  target_link_libraries(kestova_test_driver PRIVATE Qt6::Widgets kestova_warnings)
  set_target_properties(kestova_test_driver PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/test-plugins/generic")
endif()
