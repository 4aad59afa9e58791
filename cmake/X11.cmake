# The native X11 program `tavrin`: the program over the X11 backend (Xlib, XInput2, XTEST, XKB),
# with the help pages beside it, and the backend's own unit tests.
find_package(X11 REQUIRED)
if(NOT X11_Xi_FOUND OR NOT X11_XTest_FOUND)
    message(FATAL_ERROR "The X11 backend needs libxi-dev and libxtst-dev")
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(XFT REQUIRED IMPORTED_TARGET xft fontconfig)

# The renderer of TAVRIN's own windows (the window model's menus and boxes).
file(GLOB TAVRIN_XRENDER_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/xrender/*.cpp)
add_library(tavrin_xrender STATIC ${TAVRIN_XRENDER_SOURCES})
target_include_directories(tavrin_xrender PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
target_link_libraries(tavrin_xrender PUBLIC PkgConfig::XFT X11::X11)
add_dependencies(tavrin_xrender tavrin_resources)

file(GLOB TAVRIN_X11_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/platform/x11/*.cpp)
list(FILTER TAVRIN_X11_SOURCES EXCLUDE REGEX "/x11_main\\.cpp$")
# TAVRIN's own windows are the window model's, drawn by the renderer.
add_library(tavrin_x11 STATIC ${TAVRIN_X11_SOURCES} $<TARGET_OBJECTS:tavrin_wm>)
target_link_libraries(tavrin_x11 PUBLIC tavrin_program tavrin_xrender X11::X11 X11::Xi X11::Xtst)
target_compile_definitions(tavrin_x11 PRIVATE
    TAVRIN_HELP_DIRECTORY="${CMAKE_SOURCE_DIR}/docs/help")
# The program calls the backend's services: the two libraries depend on each other.
target_link_libraries(tavrin_program INTERFACE tavrin_x11)

add_executable(tavrin ${CMAKE_SOURCE_DIR}/platform/x11/x11_main.cpp)
target_link_libraries(tavrin PRIVATE tavrin_x11)
file(GLOB TAVRIN_HELP_PAGES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/help/*.html
    ${CMAKE_SOURCE_DIR}/docs/help/*.css)
add_custom_command(TARGET tavrin POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:tavrin>/help
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVRIN_HELP_PAGES}
            $<TARGET_FILE_DIR:tavrin>/help/)
# The pages of the other languages, each in a folder of its own (help/ja).
file(GLOB TAVRIN_HELP_PAGES_JA CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/help/ja/*.html)
if(TAVRIN_HELP_PAGES_JA)
    add_custom_command(TARGET tavrin POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:tavrin>/help/ja
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TAVRIN_HELP_PAGES_JA}
                $<TARGET_FILE_DIR:tavrin>/help/ja/)
endif()

if(TAVRIN_TESTS)
    enable_testing()
    find_package(GTest REQUIRED)
    file(GLOB TAVRIN_X11_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/x11/*.cpp)
    # The keyboard map, the echoes of sent keys, the text conversion, EXEC's words and the program
    # browser's texts need no X server.
    add_executable(tavrin_x11_tests ${TAVRIN_X11_TEST_SOURCES}
        ${CMAKE_SOURCE_DIR}/platform/x11/x11_keymap.cpp
        ${CMAKE_SOURCE_DIR}/platform/x11/x11_text.cpp ${CMAKE_SOURCE_DIR}/platform/x11/x11_words.cpp
        ${CMAKE_SOURCE_DIR}/platform/x11/x11_chooser.cpp
        ${CMAKE_SOURCE_DIR}/platform/x11/x11_key_echoes.cpp
        ${CMAKE_SOURCE_DIR}/platform/text.cpp)
    target_include_directories(tavrin_x11_tests PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(tavrin_x11_tests PRIVATE GTest::gtest GTest::gtest_main)
    include(GoogleTest)
    gtest_discover_tests(tavrin_x11_tests DISCOVERY_TIMEOUT 60)
endif()

# The e2e tests' own X client: grabs, the server's modifier state, a window that logs its keys.
add_executable(tavrin_xclient ${CMAKE_SOURCE_DIR}/e2e/x11/xclient.cpp)
set_target_properties(tavrin_xclient PROPERTIES OUTPUT_NAME xclient
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e)
target_link_libraries(tavrin_xclient PRIVATE X11::X11 X11::Xi X11::Xtst)

# The e2e tests' way into the program browser, Select Window's list and the help while the
# dialogs are not on the screen.
add_executable(tavrin_seam_probe ${CMAKE_SOURCE_DIR}/e2e/x11/seam_probe.cpp)
set_target_properties(tavrin_seam_probe PROPERTIES OUTPUT_NAME seam_probe
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e)
target_link_libraries(tavrin_seam_probe PRIVATE tavrin_x11)
