# Compiles one #include with the include path of a target, as a file of that
# target's folder would, and checks that it is found or, against the
# direction of the layout's dependencies, that it is not.
#   -DCOMPILER=<c++ compiler> -DINCLUDES=<folder|...> -DHEADER=<path as included>
#   -DEXPECT=found|missing -DPROBE=<file to write the include into>
# Usage: cmake -DCOMPILER=... [...] -P check_include_root.cmake
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" includes "${INCLUDES}")
list(TRANSFORM includes PREPEND "-I")
file(WRITE "${PROBE}" "#include \"${HEADER}\"\n")
execute_process(COMMAND ${COMPILER} -std=c++17 -fsyntax-only ${includes} "${PROBE}"
    RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_VARIABLE out)
string(REPLACE "." "\\." header_pattern "${HEADER}")
if(EXPECT STREQUAL "found")
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "#include \"${HEADER}\" does not compile with ${INCLUDES}:\n${err}")
    endif()
elseif(rc EQUAL 0)
    message(FATAL_ERROR "#include \"${HEADER}\" compiles with ${INCLUDES}, against the layout")
elseif(NOT err MATCHES "${header_pattern}'?: No such file|'${header_pattern}' file not found")
    message(FATAL_ERROR "#include \"${HEADER}\" fails, but not for want of the header:\n${err}")
endif()
message(STATUS "#include \"${HEADER}\": ${EXPECT}, as it should be")
