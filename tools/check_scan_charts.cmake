# Runs `swingkit scan DIR --charts OUT` as a user would and checks that the
# table is the same as without pictures, that every chart file under DIR has
# its picture at OUT/<path from DIR>.svg, and that a picture is what
# `swingkit chart` draws for the same file.
# Usage: cmake -DSWINGKIT=<exe> [-DEMULATOR=<word|...>] -DFOLDER=<dir> -DEXPECTED=<csv>
#              -DWORK=<scratch dir> -P check_scan_charts.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

execute_process(COMMAND ${emulator} "${SWINGKIT}" scan "${FOLDER}" --charts "${WORK}/charts" -o "${WORK}/scan.csv"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scan --charts of ${FOLDER} failed (${rc}):\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/scan.csv" "${EXPECTED}" RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "with --charts the scan's table (${WORK}/scan.csv) differs from ${EXPECTED}")
endif()

file(GLOB_RECURSE charts RELATIVE "${FOLDER}" "${FOLDER}/*.day" "${FOLDER}/*.lc1" "${FOLDER}/*.lc5")
list(LENGTH charts count)
if(count EQUAL 0)
    message(FATAL_ERROR "no chart files under ${FOLDER}")
endif()
foreach(chart IN LISTS charts)
    set(picture "${WORK}/charts/${chart}.svg")
    if(NOT EXISTS "${picture}")
        message(FATAL_ERROR "scan --charts wrote no picture of ${chart} at ${picture}")
    endif()
endforeach()

list(GET charts 0 first)
execute_process(COMMAND ${emulator} "${SWINGKIT}" chart "${FOLDER}/${first}" -o "${WORK}/chart.svg"
    RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "chart ${FOLDER}/${first} failed (${rc}):\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/chart.svg" "${WORK}/charts/${first}.svg"
    RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "the scan's picture of ${first} differs from what `swingkit chart` draws")
endif()
message(STATUS "scan --charts: ${count} pictures, the table unchanged, ${first} as `swingkit chart` draws it")
