# The libraries that scripts/setup.sh built into the shared cache, as targets named deps::<name>.

# scripts/configure.sh names the cache, which then stays in CMakeCache.txt, also for the runs of CMake that a build
# starts. Without it, the cache is found as the scripts find it: OSTRIVAN_CACHE, the checkout's own (build/cache), or
# the default.
if(NOT DEFINED CACHE{OSTRIVAN_CACHE})
    set(configured_cache ${PROJECT_SOURCE_DIR}/build/cache)
    if(NOT "$ENV{OSTRIVAN_CACHE}" STREQUAL "")
        set(cache $ENV{OSTRIVAN_CACHE})
    elseif(EXISTS ${configured_cache})
        file(STRINGS ${configured_cache} cache LIMIT_COUNT 1)
    elseif(NOT "$ENV{XDG_CACHE_HOME}" STREQUAL "")
        set(cache $ENV{XDG_CACHE_HOME}/ostrivan)
    else()
        set(cache $ENV{HOME}/.cache/ostrivan)
    endif()
    set(OSTRIVAN_CACHE ${cache} CACHE PATH "The shared cache of dependencies and Wine prefixes (scripts/setup.sh)")
endif()

# A library whose recipe changed lies in a folder of a new name, so that checkouts from before keep the old one: one row
# PRESET/LIBRARY FOLDER of library_folders.txt, by which scripts/setup.sh builds it.
set(renamed_libraries ${CMAKE_CURRENT_LIST_DIR}/library_folders.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${renamed_libraries})
file(STRINGS ${renamed_libraries} rows)
foreach(row ${rows})
    string(REPLACE " " ";" row ${row})
    list(GET row 0 library)
    list(GET row 1 folder)
    set(library_folder_${library} ${folder})
endforeach()
foreach(name jsoncpp sqlite crypto tinyxml minizip gtest)
    # The tested 32-bit build links the shipped build's libraries.
    set(preset ${OSTRIVAN_PRESET})
    if(preset STREQUAL "win32test" AND name MATCHES "^(jsoncpp|sqlite|crypto)$")
        set(preset win32)
    endif()
    set(folder ${OSTRIVAN_CACHE}/${preset}/${name})
    if(DEFINED library_folder_${preset}/${name})
        set(folder ${OSTRIVAN_CACHE}/${preset}/${library_folder_${preset}/${name}})
    endif()
    add_library(deps::${name} STATIC IMPORTED)
    set_target_properties(deps::${name} PROPERTIES
        IMPORTED_LOCATION ${folder}/lib/lib${name}.a
        INTERFACE_INCLUDE_DIRECTORIES ${folder}/include)
endforeach()

target_compile_definitions(deps::tinyxml INTERFACE TIXML_USE_STL)
# The block-level SHA-256 and AES functions: the newer EVP layer does not survive its library being unloaded.
target_compile_definitions(deps::crypto INTERFACE OPENSSL_API_COMPAT=0x10100000L)

if(WIN32)
    target_link_libraries(deps::crypto INTERFACE ws2_32 crypt32)

    set(lock_file ${PROJECT_SOURCE_DIR}/napi_modules/package-lock.json)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lock_file})
    file(SHA256 ${lock_file} lock_digest)
    string(SUBSTRING ${lock_digest} 0 12 lock_digest)
    set(OSTRIVAN_NODE_MODULES ${OSTRIVAN_CACHE}/node/${lock_digest}/node_modules)
endif()
