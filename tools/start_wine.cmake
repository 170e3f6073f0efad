# Makes the build tree's Wine prefix and leaves its wineserver running for the
# tests that follow, with its standard streams on /dev/null. A wineserver that
# a test's program starts itself inherits that test's output pipe and holds it
# open until it exits, seconds after the program: every Windows test would
# wait for it. This one lingers PERSIST seconds after its last program.
#   -DWINEPREFIX=<dir> -DWINEARCH=<win32|win64> -DWINE=<wine> -DWINESERVER=<wineserver>
#   -DPERSIST=<seconds>
# Usage: cmake -D... -P start_wine.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY "${WINEPREFIX}")
set(env ${CMAKE_COMMAND} -E env WINEPREFIX=${WINEPREFIX} WINEARCH=${WINEARCH} WINEDEBUG=-all)
# A server left from an earlier run, perhaps holding a pipe, ends first.
execute_process(COMMAND ${env} ${WINESERVER} -k
    INPUT_FILE /dev/null OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${env} ${WINESERVER} -p${PERSIST}
    INPUT_FILE /dev/null OUTPUT_FILE /dev/null ERROR_FILE /dev/null RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${WINESERVER} -p${PERSIST} for ${WINEPREFIX}: failed (${rc})")
endif()
set(log "${WINEPREFIX}/../wineboot.log")
execute_process(COMMAND ${env} ${WINE} wineboot --init
    INPUT_FILE /dev/null OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    file(READ "${log}" text)
    message(FATAL_ERROR "wineboot --init in ${WINEPREFIX}: failed (${rc}):\n${text}")
endif()
