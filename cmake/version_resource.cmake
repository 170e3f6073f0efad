# Version resources of the Windows files: File Properties -> Details shows the
# project's version, what the file is and for which bitness, the product,
# the file's own name and the copyright of LICENSE.
#
# swingkit_version_resource(<target> <description>)
#   compiles a version resource into <target>; its file description is
#   <description> followed by ", 32-bit" or ", 64-bit".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE SWINGKIT_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(SWINGKIT_BITNESS 32-bit)
else()
    set(SWINGKIT_BITNESS 64-bit)
endif()

function(swingkit_version_resource target description)
    get_target_property(type ${target} TYPE)
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    if(type STREQUAL "EXECUTABLE")
        set(SWINGKIT_RC_TYPE VFT_APP)
        set(SWINGKIT_RC_FILE ${name}${CMAKE_EXECUTABLE_SUFFIX})
    else()
        set(SWINGKIT_RC_TYPE VFT_DLL)
        set(SWINGKIT_RC_FILE ${name}${CMAKE_SHARED_MODULE_SUFFIX})
    endif()
    set(SWINGKIT_RC_NAME ${name})
    set(SWINGKIT_RC_DESCRIPTION "${description}, ${SWINGKIT_BITNESS}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version.rc)
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
