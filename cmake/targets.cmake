# What the Windows and the Linux targets have in common.

# Adds the named folders that hold a CMakeLists.txt; without arguments, all such folders below the current one.
function(ostrivan_add_subdirectories)
    set(patterns ${ARGN})
    if(NOT patterns)
        set(patterns *)
    endif()
    foreach(pattern ${patterns})
        file(GLOB lists CONFIGURE_DEPENDS ${pattern}/CMakeLists.txt)
        foreach(list ${lists})
            cmake_path(GET list PARENT_PATH folder)
            if(NOT (WIN32 AND folder MATCHES "/linux$"))
                add_subdirectory(${folder})
            endif()
        endforeach()
    endforeach()
endfunction()

# Resolves a target's SOURCES argument: file names or patterns, by default every .cpp file of the current folder.
function(ostrivan_find_sources result)
    set(patterns ${ARGN})
    if(NOT patterns)
        set(patterns *.cpp)
    endif()
    set(sources)
    foreach(pattern ${patterns})
        if(pattern MATCHES "[*]")
            file(GLOB pattern CONFIGURE_DEPENDS ${pattern})
        endif()
        list(APPEND sources ${pattern})
    endforeach()
    set(${result} ${sources} PARENT_SCOPE)
endfunction()

# The `bench` target runs every benchmark, one after the other; `<name>_run` runs one.
add_custom_target(bench)

function(ostrivan_run_in_bench name)
    add_custom_target(${name}_run COMMAND ${ARGN} USES_TERMINAL VERBATIM)
    add_dependencies(${name}_run ${name})
    add_dependencies(bench ${name}_run)
endfunction()
