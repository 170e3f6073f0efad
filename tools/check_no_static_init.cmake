# Fails if any object file of the module has a dynamic initializer or a
# destructor to run at load or unload. The DLL has no C runtime start files,
# so such code would never run there; on Linux it would be work at load.
# Usage: cmake -DOBJDUMP=objdump "-DFILES=a.o;libcore.a" -P check_no_static_init.cmake
cmake_minimum_required(VERSION 3.25)
set(problems "")
foreach(file IN LISTS FILES)
    execute_process(COMMAND "${OBJDUMP}" -h "${file}" OUTPUT_VARIABLE headers RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${OBJDUMP} -h failed on ${file}")
    endif()
    string(REGEX MATCHALL "\n +[0-9]+ +\\.(ctors|dtors|init_array|fini_array|CRT)[^ ]*" found "${headers}")
    foreach(entry IN LISTS found)
        string(REGEX REPLACE "\n +[0-9]+ +" "" name "${entry}")
        string(APPEND problems "\n  ${file}: ${name}")
    endforeach()
endforeach()
if(problems)
    message(FATAL_ERROR "code that would run at load or unload:${problems}")
endif()
list(LENGTH FILES n)
message(STATUS "no load-time initializers in ${n} module file(s)")
