# The Windows build: TAVRIN.EXE (program + Win32 backend), TAVRIN.DLL (companion), the e2e probe
# and preview, and the distribution folder with the help document and a sample configuration.
enable_language(RC)

set(TAVRIN_DIST_DIR "${CMAKE_SOURCE_DIR}/dist/windows" CACHE PATH
    "Where TAVRIN.EXE, TAVRIN.DLL, the help and the sample configuration are collected")

# Everything links statically: the files run on a bare Windows or Wine prefix.
set(TAVRIN_WIN32_LINK_OPTIONS -static -static-libgcc -static-libstdc++)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")

# --- TAVRIN.EXE --------------------------------------------------------------------------------
file(GLOB TAVRIN_WIN32_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/win32/*.cpp)
add_executable(tavrin WIN32 ${TAVRIN_WIN32_SOURCES} ${TAVRIN_RESOURCE_RC})
set_target_properties(tavrin PROPERTIES OUTPUT_NAME TAVRIN SUFFIX .EXE)
add_dependencies(tavrin tavrin_resources)
target_include_directories(tavrin PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(tavrin PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0601)
target_link_libraries(tavrin PRIVATE tavrin_program user32 gdi32 shell32 comdlg32 advapi32)
target_link_options(tavrin PRIVATE ${TAVRIN_WIN32_LINK_OPTIONS} -municode)

# --- TAVRIN.DLL (the companion library: the "Rimframe" frame class) ----------------------------
file(GLOB TAVRIN_COMPANION_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/companion/*.cpp)
add_library(tavrin_companion SHARED ${TAVRIN_COMPANION_SOURCES}
    ${CMAKE_SOURCE_DIR}/companion/tavrin.def)
set_target_properties(tavrin_companion PROPERTIES OUTPUT_NAME TAVRIN PREFIX "" SUFFIX .DLL)
target_compile_definitions(tavrin_companion PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN
    NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(tavrin_companion PRIVATE user32 gdi32)
target_link_options(tavrin_companion PRIVATE ${TAVRIN_WIN32_LINK_OPTIONS})

# --- The e2e probe: reports windows, focus and edit texts of the Wine desktop ------------------
file(GLOB TAVRIN_PROBE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/e2e/probe/*.cpp)
add_executable(tavrin_probe ${TAVRIN_PROBE_SOURCES})
set_target_properties(tavrin_probe PROPERTIES OUTPUT_NAME PROBE SUFFIX .EXE
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e)
target_compile_definitions(tavrin_probe PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0601)
target_include_directories(tavrin_probe PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tavrin_probe PRIVATE user32 gdi32)
target_link_options(tavrin_probe PRIVATE ${TAVRIN_WIN32_LINK_OPTIONS} -municode)

# --- The benchmarks' outside observer: a program of its own that watches a window's text -------
add_executable(tavrin_observer ${CMAKE_SOURCE_DIR}/bench/observer/observer.cpp)
set_target_properties(tavrin_observer PROPERTIES OUTPUT_NAME OBSERVER SUFFIX .EXE
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_compile_definitions(tavrin_observer PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0601)
target_link_libraries(tavrin_observer PRIVATE user32 winmm)
target_link_options(tavrin_observer PRIVATE ${TAVRIN_WIN32_LINK_OPTIONS} -municode)

# What one message sent to another program's edit box costs the sender (bench/char-cost.sh)
add_executable(tavrin_sendtimes ${CMAKE_SOURCE_DIR}/bench/observer/sendtimes.cpp)
set_target_properties(tavrin_sendtimes PROPERTIES OUTPUT_NAME SENDTIMES SUFFIX .EXE
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_compile_definitions(tavrin_sendtimes PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0601)
target_link_libraries(tavrin_sendtimes PRIVATE user32)
target_link_options(tavrin_sendtimes PRIVATE ${TAVRIN_WIN32_LINK_OPTIONS} -municode)

# A light target window that notes when keys and characters reach it (TARGET=light)
add_executable(tavrin_light_target ${CMAKE_SOURCE_DIR}/bench/observer/target.cpp)
set_target_properties(tavrin_light_target PROPERTIES OUTPUT_NAME TARGET SUFFIX .EXE
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
target_compile_definitions(tavrin_light_target PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN
    NOMINMAX _WIN32_WINNT=0x0601)
target_link_libraries(tavrin_light_target PRIVATE user32 gdi32)
target_link_options(tavrin_light_target PRIVATE ${TAVRIN_WIN32_LINK_OPTIONS} -municode)

# --- The e2e preview: TAVRIN's dialog templates under a neutral procedure -----------------------
file(GLOB TAVRIN_PREVIEW_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/e2e/preview/*.cpp)
add_executable(tavrin_preview ${TAVRIN_PREVIEW_SOURCES}
    ${CMAKE_SOURCE_DIR}/platform/win32/win32_dialog_template.cpp ${TAVRIN_RESOURCE_SOURCES}
    ${TAVRIN_RESOURCE_RC})
add_dependencies(tavrin_preview tavrin_resources)
set_target_properties(tavrin_preview PROPERTIES OUTPUT_NAME PREVIEW SUFFIX .EXE
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e)
target_compile_definitions(tavrin_preview PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
    _WIN32_WINNT=0x0601)
target_include_directories(tavrin_preview PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tavrin_preview PRIVATE user32 gdi32)
target_link_options(tavrin_preview PRIVATE ${TAVRIN_WIN32_LINK_OPTIONS} -municode)

# --- dist/windows ------------------------------------------------------------------------------
file(GLOB TAVRIN_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/help/*.html
    ${CMAKE_SOURCE_DIR}/docs/help/*.css)
# The Japanese pages, in help\ja (the style sheet is the English pages', one folder up).
file(GLOB TAVRIN_HELP_PAGES_JA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/help/ja/*.html)
add_custom_target(tavrin_dist ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVRIN_DIST_DIR}/help/ja
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:tavrin> ${TAVRIN_DIST_DIR}/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:tavrin_companion>
            ${TAVRIN_DIST_DIR}/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVRIN_HELP_PAGES} ${TAVRIN_DIST_DIR}/help/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVRIN_HELP_PAGES_JA} ${TAVRIN_DIST_DIR}/help/ja/
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/docs/help/tavrin.ini
            ${TAVRIN_DIST_DIR}/tavrin.ini
    DEPENDS tavrin tavrin_companion ${TAVRIN_HELP_PAGES} ${TAVRIN_HELP_PAGES_JA}
            ${CMAKE_SOURCE_DIR}/docs/help/tavrin.ini
    COMMENT "Collecting TAVRIN.EXE, TAVRIN.DLL, help and tavrin.ini in ${TAVRIN_DIST_DIR}")
