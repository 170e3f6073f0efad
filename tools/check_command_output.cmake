# Runs a command of a build as a user would and checks what it leaves.
#   -DCOMMAND=<program|arg|...>   the command, its words separated by |
#   -DEMULATOR=<word|...>         what runs the build's programs (Wine), if anything
#   -DOUTPUT=<file> -DEXPECTED=<file>
#                                 the command must succeed and write OUTPUT equal to EXPECTED
#   -DFAIL_MATCHING=<regex>       or the command must fail, with stderr matching the regex
#   -DPRINTS=<regex>              or the command must succeed, with stdout (without the
#                                 white space around it) matching the regex
# Usage: cmake -DCOMMAND=... [...] -P check_command_output.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" command "${COMMAND}")
string(REPLACE "|" ";" emulator "${EMULATOR}")
if(OUTPUT)
    file(REMOVE "${OUTPUT}")
endif()
execute_process(COMMAND ${emulator} ${command} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
list(JOIN command " " shown)

if(DEFINED FAIL_MATCHING)
    if(rc EQUAL 0)
        message(FATAL_ERROR "${shown}: succeeded, but should have failed\n${err}")
    endif()
    if(NOT err MATCHES "${FAIL_MATCHING}")
        message(FATAL_ERROR "${shown}: stderr does not match '${FAIL_MATCHING}':\n${err}")
    endif()
    message(STATUS "${shown}: failed as it should (${rc}): ${err}")
    return()
endif()

if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${shown}: failed (${rc}):\n${err}")
endif()
if(DEFINED PRINTS)
    string(STRIP "${out}" out)
    if(NOT out MATCHES "${PRINTS}")
        message(FATAL_ERROR "${shown}: stdout does not match '${PRINTS}':\n${out}")
    endif()
    message(STATUS "${shown}: ${out}")
    return()
endif()
file(STRINGS "${OUTPUT}" got)
file(STRINGS "${EXPECTED}" want)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUTPUT}" "${EXPECTED}" RESULT_VARIABLE differ)
if(differ)
    list(LENGTH got got_count)
    list(LENGTH want want_count)
    set(index 0)
    foreach(line IN LISTS want)
        if(index GREATER_EQUAL got_count)
            break()
        endif()
        list(GET got ${index} other)
        if(NOT line STREQUAL other)
            math(EXPR number "${index} + 1")
            message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED} at line ${number}:\n"
                                "  want: ${line}\n  got:  ${other}")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}: ${got_count} lines, want ${want_count} (or line ends differ)")
endif()
message(STATUS "${shown}: ${OUTPUT} matches ${EXPECTED}")
