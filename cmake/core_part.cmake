# The folders of the formula core, each a part with an include root of its
# own, and the library of all of them. A part sees the public API and the
# parts it uses, nothing else: `#include "segments/..."` from lines/ does not
# compile. Every part is built once for each of SWINGKIT_CORE_VARIANTS (core,
# and natively core_scalar with SWINGKIT_NO_SSE2).
#
# swingkit_core_part(<folder> [SOURCES <file>...] [USES <folder>...])
#   makes the part swingkit_<folder> (swingkit_<folder>_scalar for the scalar
#   variant): an object library of SOURCES, or headers only without them.
# swingkit_core_library()
#   makes swingkit_core (and swingkit_core_scalar) from every part's objects;
#   what links it sees only the public API.
function(swingkit_core_part folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;USES")
    foreach(variant IN LISTS SWINGKIT_CORE_VARIANTS)
        string(REPLACE "core" "" suffix ${variant})
        set(target swingkit_${folder}${suffix})
        list(TRANSFORM arg_USES APPEND "${suffix}" OUTPUT_VARIABLE uses)
        list(TRANSFORM uses PREPEND swingkit_)
        if(arg_SOURCES)
            add_library(${target} OBJECT ${arg_SOURCES})
            target_compile_options(${target} PRIVATE ${SWINGKIT_MODULE_OPTIONS})
            # Never with link-time optimisation: the floating-point guard of
            # the entry points orders the formulas' arithmetic only because
            # the formulas are compiled apart from it (plugin/fp_guard.h).
            set_target_properties(${target} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
            set_property(GLOBAL APPEND PROPERTY SWINGKIT_CORE_OBJECTS_${variant}
                $<TARGET_OBJECTS:${target}>)
            set(scope PUBLIC)
        else()
            add_library(${target} INTERFACE)
            set(scope INTERFACE)
        endif()
        target_link_libraries(${target} ${scope} swingkit_api ${uses})
        swingkit_include_root(${target} ${scope} ${folder} ${folder})
        if(suffix)
            target_compile_definitions(${target} ${scope} SWINGKIT_NO_SSE2)
        endif()
    endforeach()
endfunction()

function(swingkit_core_library)
    foreach(variant IN LISTS SWINGKIT_CORE_VARIANTS)
        get_property(objects GLOBAL PROPERTY SWINGKIT_CORE_OBJECTS_${variant})
        add_library(swingkit_${variant} STATIC ${objects})
        target_link_libraries(swingkit_${variant} PUBLIC swingkit_api)
        set_target_properties(swingkit_${variant} PROPERTIES INTERPROCEDURAL_OPTIMIZATION OFF)
    endforeach()
endfunction()
