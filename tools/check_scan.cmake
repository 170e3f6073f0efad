# Runs `swingkit scan` as a user would and checks what it promises:
#  - the same CSV for --jobs 1 and --jobs 8, equal to the committed expected
#    one (so every build prints the same);
#  - with --charts OUT, the same CSV, and a picture of every chart file at
#    OUT/<path>.svg, the one `swingkit chart --last 250` draws for it; with
#    --report R.html too and --last and --theme, the pictures and the pages
#    beside the report (R_files/<path>.html) that `swingkit chart` draws with
#    the same --last and --theme;
#  - with a bad file among the good ones, the bad one is named on stderr with
#    its reason, the rest are scanned, the last line counts both and the exit
#    status is not 0;
#  - an output written over an earlier one replaces it and leaves no
#    temporary file; a scan's own earlier table inside the folder is skipped
#    with a note, not failed; an output onto one of the charts is refused and
#    the chart stays as it was;
#  - daily files without a known price scale are skipped, or failed with
#    --strict; --price-scale and --price-scale-for give the scales of unknown
#    codes and leave the known ones alone; bad arguments exit with 2;
#  - a chart file whose path is longer than Windows' MAX_PATH is scanned.
# Usage: cmake -DSWINGKIT=<exe> [-DEMULATOR=<word|...>] -DFOLDER=<dir> -DEXPECTED=<csv>
#              -DWORK=<scratch dir> -P check_scan.cmake
cmake_minimum_required(VERSION 3.25)

function(run_scan folder output jobs)
    execute_process(COMMAND ${emulator} "${SWINGKIT}" scan "${folder}" -o "${output}" --jobs ${jobs} ${ARGN}
        RESULT_VARIABLE rc ERROR_VARIABLE err)
    set(scan_rc "${rc}" PARENT_SCOPE)
    set(scan_err "${err}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" emulator "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# A scan of FOLDER that must succeed and write exactly the expected CSV.
function(expect_scan output jobs)
    run_scan("${FOLDER}" "${output}" ${jobs} ${ARGN})
    list(JOIN ARGN " " options)
    if(NOT scan_rc EQUAL 0)
        message(FATAL_ERROR "scan --jobs ${jobs} ${options} of ${FOLDER} failed (${scan_rc}):\n${scan_err}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${output}" "${EXPECTED}" RESULT_VARIABLE differ)
    if(differ)
        message(FATAL_ERROR "the scan of ${FOLDER} with --jobs ${jobs} ${options} (${output}) differs from ${EXPECTED}")
    endif()
endfunction()

# The same CSV whatever the number of jobs, and with pictures and pages; the
# second scan replaces the first one's output.
expect_scan("${WORK}/jobs1.csv" 1)
expect_scan("${WORK}/jobs8.csv" 8)
expect_scan("${WORK}/jobs8.csv" 8)
expect_scan("${WORK}/charts.csv" 4 --charts "${WORK}/charts")
expect_scan("${WORK}/report.csv" 4 --charts "${WORK}/light" --report "${WORK}/out/report.html" --last 120
    --theme light)
if(NOT EXISTS "${WORK}/out/report.html")
    message(FATAL_ERROR "scan --report wrote no report")
endif()
file(GLOB_RECURSE charts RELATIVE "${FOLDER}" "${FOLDER}/*.day" "${FOLDER}/*.lc1" "${FOLDER}/*.lc5")
foreach(chart IN LISTS charts)
    foreach(picture IN ITEMS "charts/${chart}.svg" "light/${chart}.svg" "out/report_files/${chart}.html")
        if(NOT EXISTS "${WORK}/${picture}")
            message(FATAL_ERROR "scan wrote no ${picture}")
        endif()
    endforeach()
endforeach()
# Each as `swingkit chart` draws it: picture, chart options. The report's
# pages share a script and a style beside them (tools/check_report_browser.py
# checks what they draw).
list(GET charts 0 first)
set(drawn
    "charts/${first}.svg|--last|250"
    "light/${first}.svg|--last|120|--theme|light")
foreach(shared IN ITEMS chart_page.js chart_page.css)
    if(NOT EXISTS "${WORK}/out/report_files/${shared}")
        message(FATAL_ERROR "the scan's report has no out/report_files/${shared} for its pages")
    endif()
endforeach()
file(READ "${WORK}/out/report_files/${first}.html" page)
if(NOT page MATCHES "<script src=\"(\\.\\./)*chart_page\\.js\"></script>")
    message(FATAL_ERROR "the scan's out/report_files/${first}.html does not load the shared script")
endif()
foreach(entry IN LISTS drawn)
    string(REPLACE "|" ";" options "${entry}")
    list(POP_FRONT options picture)
    get_filename_component(extension "${picture}" LAST_EXT)
    execute_process(COMMAND ${emulator} "${SWINGKIT}" chart "${FOLDER}/${first}" -o "${WORK}/chart${extension}"
        ${options})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/chart${extension}" "${WORK}/${picture}"
        RESULT_VARIABLE differ)
    if(differ)
        list(JOIN options " " shown)
        message(FATAL_ERROR "the scan's ${picture} differs from what `swingkit chart ${shown}` draws")
    endif()
endforeach()

# A copy of the folder with a file that is not a chart of its kind.
file(COPY "${FOLDER}/" DESTINATION "${WORK}/with-bad")
file(GLOB_RECURSE day_files "${WORK}/with-bad/*.day")
list(GET day_files 0 good)
get_filename_component(day_folder "${good}" DIRECTORY)
set(bad "${day_folder}/sh999998.day")
file(WRITE "${bad}" "this is not a day file, but text of 45 bytes\n")
run_scan("${WORK}/with-bad" "${WORK}/with-bad.csv" 4)
if(scan_rc EQUAL 0)
    message(FATAL_ERROR "scan reported success with a bad file among the good ones")
endif()
if(NOT scan_err MATCHES "sh999998\\.day")
    message(FATAL_ERROR "scan did not name the bad file on stderr:\n${scan_err}")
endif()
string(REGEX MATCH "[^\n]+\n?$" last_line "${scan_err}")
if(NOT last_line MATCHES "1 failed")
    message(FATAL_ERROR "the last line on stderr does not count the failure: ${last_line}")
endif()
file(READ "${WORK}/with-bad.csv" with_bad)
file(READ "${EXPECTED}" expected)
if(NOT with_bad STREQUAL expected)
    message(FATAL_ERROR "with a bad file the good ones were not all scanned alike: ${WORK}/with-bad.csv")
endif()
# A scan's own table inside the folder: the next scan skips it with a note,
# replaces it, and fails nothing.
file(COPY "${FOLDER}/" DESTINATION "${WORK}/own")
run_scan("${WORK}/own" "${WORK}/own/scan.csv" 4)
run_scan("${WORK}/own" "${WORK}/own-again.csv" 4)
if(NOT scan_rc EQUAL 0 OR NOT scan_err MATCHES "note: [^\n]*scan\\.csv:1: the header names none of the price columns[^\n]*; skipped"
   OR NOT scan_err MATCHES "1 skipped, 0 failed")
    message(FATAL_ERROR "the scan's own earlier table was not skipped with a note (${scan_rc}):\n${scan_err}")
endif()
run_scan("${WORK}/own" "${WORK}/own/scan.csv" 4)
if(NOT scan_rc EQUAL 0 OR NOT scan_err MATCHES "0 skipped, 0 failed")
    message(FATAL_ERROR "a scan replacing its own earlier table counted it (${scan_rc}):\n${scan_err}")
endif()
file(READ "${WORK}/own/scan.csv" own)
if(NOT own STREQUAL expected)
    message(FATAL_ERROR "the scan over its own earlier table differs from ${EXPECTED}")
endif()

# An output onto one of the charts is refused, by identity: the chart stays.
list(GET charts 0 chart)
run_scan("${WORK}/own" "${WORK}/own/sh/../${chart}" 4)
if(scan_rc EQUAL 0 OR NOT scan_err MATCHES "is the chart file [^\n]*of the scan")
    message(FATAL_ERROR "a scan onto its chart ${chart} was not refused (${scan_rc}):\n${scan_err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/own/${chart}" "${FOLDER}/${chart}"
    RESULT_VARIABLE differ)
if(differ)
    message(FATAL_ERROR "a refused scan changed its chart ${chart}")
endif()

# Daily files without a known price scale (another market's folder, a code
# the table lacks) are skipped, not failed; --strict fails them; the scale
# given for unknown codes leaves the known ones alone; a code's own scale
# reads it.
file(COPY "${FOLDER}/" DESTINATION "${WORK}/markets")
get_filename_component(market_folder "${WORK}/markets/${chart}" DIRECTORY)
file(MAKE_DIRECTORY "${WORK}/markets/ds/lday")
file(COPY_FILE "${FOLDER}/${chart}" "${WORK}/markets/ds/lday/47#IFL8.day")
file(COPY_FILE "${FOLDER}/${chart}" "${market_folder}/sh204001.day")
foreach(options_status IN ITEMS ":0:2 skipped, 0 failed" "--strict:1:0 skipped, 2 failed"
                                "--price-scale-for|SH204001=1000:0:1 skipped, 0 failed"
                                "--price-scale|1000:0:0 skipped, 0 failed")
    string(REPLACE ":" ";" options_status "${options_status}")
    list(GET options_status 0 options)
    list(GET options_status 1 status)
    list(GET options_status 2 counted)
    string(REPLACE "|" ";" options "${options}")
    run_scan("${WORK}/markets" "${WORK}/markets.csv" 4 ${options})
    if(NOT scan_rc EQUAL status OR NOT scan_err MATCHES "${counted}\n$")
        message(FATAL_ERROR "scan ${options} of unknown codes: status ${scan_rc}, want ${status} and ${counted}:\n${scan_err}")
    endif()
endforeach()
file(STRINGS "${WORK}/markets.csv" rows)
list(FILTER rows EXCLUDE REGEX "sh204001|47#IFL8")
list(JOIN rows "\n" rows)
if(NOT "${rows}\n" STREQUAL expected)
    message(FATAL_ERROR "with scales given for unknown codes the known ones differ:\n${rows}")
endif()
run_scan("${WORK}/markets" "${WORK}/markets.csv" 4)
if(NOT scan_err MATCHES "47#IFL8\\.day: no price scale is known for the symbol '47#IFL8'[^\n]*; skipped")
    message(FATAL_ERROR "the file of an unknown market was not named with its reason:\n${scan_err}")
endif()
# Arguments the scan does not take: exit status 2.
execute_process(COMMAND ${emulator} "${SWINGKIT}" scan "${FOLDER}" --jobs 0 RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 2)
    message(FATAL_ERROR "scan --jobs 0 ended with status ${rc}, not 2")
endif()

# No temporary file is left anywhere.
file(GLOB_RECURSE left LIST_DIRECTORIES false "${WORK}/*.tmp")
if(left)
    message(FATAL_ERROR "temporary files were left behind: ${left}")
endif()

# A chart deeper than MAX_PATH (260 characters) is found and read.
set(deep "${WORK}/deep")
foreach(i RANGE 1 6)
    string(APPEND deep "/folder-${i}-with-a-name-long-enough-to-pass-the-limit")
endforeach()
file(MAKE_DIRECTORY "${deep}")
file(COPY "${FOLDER}/${chart}" DESTINATION "${deep}")
run_scan("${WORK}/deep" "${WORK}/deep.csv" 2)
file(READ "${WORK}/deep.csv" deep_csv)
get_filename_component(chart_name "${chart}" NAME)
if(NOT scan_rc EQUAL 0 OR NOT deep_csv MATCHES "with-a-name-long-enough-to-pass-the-limit/${chart_name},")
    message(FATAL_ERROR "the chart at a path of more than 260 characters was not scanned (${scan_rc}):\n${scan_err}\n${deep_csv}")
endif()

message(STATUS "scan: --jobs 1 and 8 agree with ${EXPECTED}, --charts and --report draw every chart; a bad file is "
               "named and skipped; outputs replace whole, refuse a chart and skip the scan's own table; long paths "
               "are scanned")
