# Fails unless the shared module exports RegisterTdxFunc and nothing else, and
# imports no file or console function: the module reads no files and writes
# no log. Unless SANITIZED, it also fails on any import outside
# ALLOWED_IMPORTS and the weak symbols every shared object of the toolchain
# refers to.
# Usage: cmake -DNM=nm -DMODULE=libswingkit.so -DALLOWED_IMPORTS=memcpy,memset
#              [-DSANITIZED=ON] -P check_so_exports.cmake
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

execute_process(COMMAND "${NM}" -D --undefined-only "${MODULE}"
    OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${MODULE}")
endif()
# Opening, reading and writing files and streams, and printing: by name, and
# the C++ stream objects and classes by their mangled prefixes.
set(io_names
    fopen fopen64 fdopen freopen freopen64 fclose fread fwrite fgets fputs fputc fgetc getc putc
    fflush fseek fseeko fseeko64 ftell ftello ftello64 fprintf printf vprintf vfprintf dprintf
    puts putchar perror __printf_chk __fprintf_chk __vprintf_chk __vfprintf_chk
    open open64 openat openat64 creat creat64 read write pread pread64 pwrite pwrite64 readv writev
    close unlink mkstemp mkstemp64 syslog vsyslog)
set(io_prefixes _ZSt4cout _ZSt4cerr _ZSt4clog _ZNSo _ZNSi _ZNSt13basic_fstream
    _ZNSt14basic_ifstream _ZNSt14basic_ofstream _IO_)
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(forbidden "")
foreach(line IN LISTS lines)
    if(NOT line MATCHES "^ *[A-Za-z] ([^ @]+)")
        continue()
    endif()
    set(name "${CMAKE_MATCH_1}")
    if(name IN_LIST io_names)
        list(APPEND forbidden "${name}")
        continue()
    endif()
    foreach(prefix IN LISTS io_prefixes)
        string(FIND "${name}" "${prefix}" at)
        if(at EQUAL 0)
            list(APPEND forbidden "${name}")
            break()
        endif()
    endforeach()
endforeach()
if(forbidden)
    message(FATAL_ERROR "${MODULE} imports file or console functions: ${forbidden}")
endif()

if(NOT SANITIZED)
    string(REPLACE "," ";" ALLOWED_IMPORTS "${ALLOWED_IMPORTS}")
    set(toolchain_weak __cxa_finalize __gmon_start__ _ITM_deregisterTMCloneTable
        _ITM_registerTMCloneTable)
    set(imported "")
    set(unexpected "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^ *[A-Za-z] ([^ @]+)")
            list(APPEND imported "${CMAKE_MATCH_1}")
            if(NOT CMAKE_MATCH_1 IN_LIST ALLOWED_IMPORTS AND NOT CMAKE_MATCH_1 IN_LIST toolchain_weak)
                list(APPEND unexpected "${CMAKE_MATCH_1}")
            endif()
        endif()
    endforeach()
    if(unexpected)
        message(FATAL_ERROR "${MODULE} imports what the formulas do not need: ${unexpected}")
    endif()
    message(STATUS "${MODULE} imports ${imported}")
endif()
message(STATUS "${MODULE} exports only RegisterTdxFunc and imports no file or console function")
