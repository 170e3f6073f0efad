# Each target sees only its own folders and those of the targets it links:
# its include root is a folder of the build tree that holds links to just its
# own source folders, so `#include "plugin/..."` from the formula core, say,
# does not compile.
#
# swingkit_include_root(<target> <PUBLIC|PRIVATE|INTERFACE> <name> <folder>...)
#   gives <target> the include root <name>, holding links to <folder>s.
function(swingkit_include_root target scope name)
    set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
    file(MAKE_DIRECTORY ${root})
    foreach(folder IN LISTS ARGN)
        if(NOT EXISTS ${root}/${folder})
            get_filename_component(parent ${root}/${folder} DIRECTORY)
            file(MAKE_DIRECTORY ${parent})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${target} ${scope} ${root})
endfunction()
