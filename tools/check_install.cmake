# Installs a build into a fresh folder and checks that it holds exactly the
# expected files: what the packages are made from.
#   -DBUILD=<build tree> -DPREFIX=<folder to install into> -DEXPECTED=<path|...>
# Usage: cmake -DBUILD=... -DPREFIX=... -DEXPECTED=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${PREFIX}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD} failed (${rc}):\n${out}${err}")
endif()
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
string(REPLACE "|" ";" expected "${EXPECTED}")
list(SORT expected)
if(NOT installed STREQUAL expected)
    list(JOIN installed "\n  " got)
    list(JOIN expected "\n  " want)
    message(FATAL_ERROR "${PREFIX} holds\n  ${got}\nnot\n  ${want}")
endif()
message(STATUS "installed: ${installed}")
