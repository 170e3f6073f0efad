# The formula core for C++ programs: lib/libswingkit_core.a (the core's
# objects, as the modules link them), the public header and a CMake package,
# so that a program's CMakeLists.txt says
#   find_package(swingkit 0.2 CONFIG REQUIRED)
#   target_link_libraries(program PRIVATE swingkit::core)
# Installed as the component `library`; tests/consumer is such a program.
# The modules are built from the same objects and stay as they are: they
# export only the terminal's entry point.
include(CMakePackageConfigHelpers)

set_target_properties(swingkit_core PROPERTIES EXPORT_NAME core)
set_target_properties(swingkit_api PROPERTIES EXPORT_NAME api)
install(TARGETS swingkit_core swingkit_api EXPORT swingkit-targets
    ARCHIVE DESTINATION lib COMPONENT library)
set(package_dir lib/cmake/swingkit)
install(EXPORT swingkit-targets NAMESPACE swingkit:: DESTINATION ${package_dir}
    COMPONENT library)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/swingkit-config.cmake
    "# swingkit::core: the formula core (swingkit/swingkit.h) as a static library.\n"
    "include(\"\${CMAKE_CURRENT_LIST_DIR}/swingkit-targets.cmake\")\n")
# 0.x: a new minor version may change the calls.
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/swingkit-config-version.cmake
    COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/swingkit-config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/swingkit-config-version.cmake
    DESTINATION ${package_dir} COMPONENT library)
