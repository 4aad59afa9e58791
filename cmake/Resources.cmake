# Builds the resource generator with the host compiler (also when cross-compiling) and turns the
# text sources of resources/ into a C++ table of strings, icons and cursors, plus a .rc script
# for the Windows build.
find_program(TAVRIN_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
set(TAVRIN_RESGEN ${CMAKE_BINARY_DIR}/host/resgen)
set(TAVRIN_RESGEN_SOURCE ${CMAKE_SOURCE_DIR}/resources/resgen.cpp)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/host ${CMAKE_BINARY_DIR}/generated/resources)

add_custom_command(
    OUTPUT ${TAVRIN_RESGEN}
    COMMAND ${TAVRIN_HOST_CXX} -std=c++20 -O1 -o ${TAVRIN_RESGEN} ${TAVRIN_RESGEN_SOURCE}
    DEPENDS ${TAVRIN_RESGEN_SOURCE}
    COMMENT "Building the resource generator for the host")

file(GLOB TAVRIN_RESOURCE_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.txt)
set(TAVRIN_RESOURCE_SOURCES ${CMAKE_BINARY_DIR}/generated/resources_data.cpp
    ${CMAKE_BINARY_DIR}/generated/resources/string_ids.h
    ${CMAKE_BINARY_DIR}/generated/resources/dialog_ids.h)
set(TAVRIN_RESOURCE_RC ${CMAKE_BINARY_DIR}/generated/tavrin.rc)
add_custom_command(
    OUTPUT ${TAVRIN_RESOURCE_SOURCES} ${TAVRIN_RESOURCE_RC}
    COMMAND ${TAVRIN_RESGEN} ${CMAKE_SOURCE_DIR}/resources ${CMAKE_BINARY_DIR}/generated
    DEPENDS ${TAVRIN_RESGEN} ${TAVRIN_RESOURCE_INPUTS}
    COMMENT "Generating resources from resources/*.txt")

# One target makes the generated files: several targets use them, and a parallel build would
# otherwise run the generator once per target at the same time (while it is still being linked).
add_custom_target(tavrin_resources DEPENDS ${TAVRIN_RESOURCE_SOURCES} ${TAVRIN_RESOURCE_RC})
