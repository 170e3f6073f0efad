# Fails unless the shared module exports RegisterTdxFunc and nothing else.
# Usage: cmake -DNM=nm -DMODULE=libswingkit.so -P check_so_exports.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND "${NM}" -D --defined-only "${MODULE}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(exported "")
foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^ ]+)$")
        list(APPEND exported "${CMAKE_MATCH_1}")
    endif()
endforeach()
if(NOT exported STREQUAL "RegisterTdxFunc")
    message(FATAL_ERROR "${MODULE} must export only RegisterTdxFunc; it exports: ${exported}")
endif()
message(STATUS "${MODULE} exports only RegisterTdxFunc")
