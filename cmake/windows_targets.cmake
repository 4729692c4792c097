# One function for each kind of Windows target. They share these arguments:
#
#   SOURCES      files or patterns; by default every .cpp file of the calling folder
#   LINK         further libraries; `common` and the platform layer are always there
#   DEFINE       preprocessor definitions
#   NEEDS        targets that are loaded or started at run time, and so must be built along with this one
#   EXPORTS      the plain names that a library exports
#   LOG_TAG      the module tag of its log lines; by default the target's name
#   DESCRIPTION  the text of its version resource
#   FOLDER       a subfolder of bin/ to put it in
#   FILE_NAME    the file's name with its ending, where that is not <target>.dll or <target>.exe
#   WOW64        a test that runs at 32 bits in a 64-bit Wine prefix as well, as most users run the 32-bit build

enable_language(RC)

set(OSTRIVAN_BIN ${PROJECT_BINARY_DIR}/bin)
set(OSTRIVAN_WINE_RUN ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${OSTRIVAN_BIN})
set(CMAKE_SHARED_LIBRARY_PREFIX "")

# Strings, vectors and streams cross library boundaries, so everything shares one C++ runtime, which ships too.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(unwinder libgcc_s_dw2-1.dll)
else()
    set(unwinder libgcc_s_seh-1.dll)
endif()
file(MAKE_DIRECTORY ${OSTRIVAN_BIN})
foreach(runtime libstdc++-6.dll libwinpthread-1.dll ${unwinder})
    if(NOT EXISTS ${OSTRIVAN_BIN}/${runtime})
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${runtime}
                        OUTPUT_VARIABLE original OUTPUT_STRIP_TRAILING_WHITESPACE)
        execute_process(COMMAND ${CMAKE_STRIP} -o ${OSTRIVAN_BIN}/${runtime} ${original} COMMAND_ERROR_IS_FATAL ANY)
    endif()
    install(FILES ${OSTRIVAN_BIN}/${runtime} DESTINATION .)
endforeach()

macro(_ostrivan_parse_arguments)
    cmake_parse_arguments(arg "PROGRAM;WOW64;AGAINST_64_BITS" "LOG_TAG;DESCRIPTION;FOLDER;FILE_NAME;TIMEOUT"
                          "SOURCES;LINK;DEFINE;NEEDS;EXPORTS" ${ARGN})
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "${name}: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
endmacro()

function(_ostrivan_write_def_file result name)
    list(JOIN ARGN "\n    " exports)
    set(${result} ${CMAKE_CURRENT_BINARY_DIR}/${name}.def PARENT_SCOPE)
    file(CONFIGURE OUTPUT ${name}.def CONTENT "EXPORTS\n    ${exports}\n")
endfunction()

# Creates a library or a program from the caller's arg_* variables. It imports Platform.dll through `Platform` or through
# `simulator`, never both: two import libraries for one file name leave some imports unbound.
function(_ostrivan_add_binary name platform)
    ostrivan_find_sources(sources ${arg_SOURCES})
    if(NOT arg_LOG_TAG)
        set(arg_LOG_TAG ${name})
    endif()
    file(CONFIGURE OUTPUT ${name}_log_tag.cpp CONTENT "extern const wchar_t* const kLogTag = L\"${arg_LOG_TAG}\";\n")
    list(APPEND sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_log_tag.cpp)

    if(arg_PROGRAM)
        add_executable(${name} ${sources})
    else()
        _ostrivan_write_def_file(def_file ${name} ${arg_EXPORTS})
        add_library(${name} SHARED ${sources} ${def_file})
        target_link_options(${name} PRIVATE LINKER:--exclude-all-symbols)
    endif()

    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${OSTRIVAN_BIN}/${arg_FOLDER})
    if(arg_FILE_NAME)
        cmake_path(GET arg_FILE_NAME STEM LAST_ONLY stem)
        cmake_path(GET arg_FILE_NAME EXTENSION LAST_ONLY extension)
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_NAME ${stem} SUFFIX ${extension})
    endif()
    target_compile_definitions(${name} PRIVATE ${arg_DEFINE})
    target_link_libraries(${name} PRIVATE ${arg_LINK} common)
    if(NOT name STREQUAL platform)
        set_target_properties(${name} PROPERTIES OSTRIVAN_PLATFORM ${platform}) # read by `common`
    endif()
    if(arg_NEEDS)
        add_dependencies(${name} ${arg_NEEDS})
    endif()
endfunction()

# `all_<top folder>`, such as `all_storage`, builds every binary of that folder: a short NEEDS for a test.
function(_ostrivan_join_area name)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REGEX MATCH "^[^/]+" area ${folder})
    if(NOT TARGET all_${area})
        add_custom_target(all_${area})
    endif()
    add_dependencies(all_${area} ${name})
endfunction()

function(_ostrivan_add_version_resource name)
    if(arg_PROGRAM)
        set(file_type VFT_APP)
    else()
        set(file_type VFT_DLL)
    endif()
    configure_file(${PROJECT_SOURCE_DIR}/cmake/version.rc.in ${name}_version.rc @ONLY)
    target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.rc)
endfunction()

# Code that several libraries compile in. Its log lines carry the tag of the library that holds it.
function(ostrivan_add_static name)
    _ostrivan_parse_arguments(${ARGN})
    ostrivan_find_sources(sources ${arg_SOURCES})
    add_library(${name} STATIC ${sources})
    target_compile_definitions(${name} PRIVATE ${arg_DEFINE})
    target_link_libraries(${name} PUBLIC ${arg_LINK})
    if(NOT name STREQUAL "common")
        target_link_libraries(${name} PUBLIC common)
    endif()
endfunction()

# A shipped library or, with PROGRAM, a shipped program.
function(ostrivan_add_deliverable name)
    _ostrivan_parse_arguments(${ARGN})
    _ostrivan_add_binary(${name} Platform)
    _ostrivan_add_version_resource(${name})
    _ostrivan_join_area(${name})
    install(TARGETS ${name} RUNTIME DESTINATION .)
    if(NOT OSTRIVAN_TESTED AND NOT arg_PROGRAM)
        add_test(NAME exports_of_${name} COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-exports.sh
                 ${CMAKE_OBJDUMP} $<TARGET_FILE:${name}> ${arg_EXPORTS})
    endif()
endfunction()

# Our small version of an outside library or, with PROGRAM, of an outside program; also a test's own helper binary.
# The shipped build gets only the import library, through which a deliverable binds the real thing.
function(ostrivan_add_standin name)
    _ostrivan_parse_arguments(${ARGN})
    if(OSTRIVAN_TESTED)
        _ostrivan_add_binary(${name} simulator)
        _ostrivan_add_version_resource(${name})
        _ostrivan_join_area(${name})
    elseif(arg_PROGRAM)
        add_custom_target(${name})
    else()
        ostrivan_add_import_library(${name} ${name}.dll ${arg_EXPORTS})
    endif()
endfunction()

# A target to link against for importing the given names from a file that is not built here.
function(ostrivan_add_import_library name file_name)
    _ostrivan_write_def_file(def_file ${name} ${ARGN})
    set(archive ${CMAKE_CURRENT_BINARY_DIR}/lib${name}.a)
    add_custom_command(OUTPUT ${archive} DEPENDS ${def_file}
                       COMMAND ${MINGW_PREFIX}-dlltool -d ${def_file} -D ${file_name} -l ${archive})
    add_library(${name} INTERFACE ${archive})
    target_link_libraries(${name} INTERFACE ${archive})
endfunction()

macro(_ostrivan_add_simulated_program name)
    set(arg_PROGRAM ON)
    _ostrivan_add_binary(${name} simulator)
    add_dependencies(${name} Logger)
    # Outside bin/, so that a run sees no test program but its own.
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/programs)
endmacro()

# A GoogleTest program, named <something>_test, that runs in a Wine prefix of its own for at most TIMEOUT seconds.
function(ostrivan_add_test name)
    _ostrivan_parse_arguments(${ARGN})
    list(APPEND arg_LINK test_support)
    _ostrivan_add_simulated_program(${name})
    target_compile_options(${name} PRIVATE -O0 -Wa,-mbig-obj) # optimising tests only costs build time
    ostrivan_run_under_wine(${name} "${arg_TIMEOUT}" $<TARGET_FILE:${name}> --gtest_brief=1)
    if(arg_WOW64 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
        ostrivan_run_under_wine(${name}_wow64 "${arg_TIMEOUT}" $<TARGET_FILE:${name}> --gtest_brief=1)
        set_property(TEST ${name}_wow64 APPEND PROPERTY ENVIRONMENT OSTRIVAN_WOW64=1)
    endif()
endfunction()

# Registers a test that runs a Windows program with arguments; an empty time limit means the usual one.
function(ostrivan_run_under_wine name seconds)
    if(NOT seconds)
        set(seconds 240)
    endif()
    math(EXPR with_clean_up "${seconds} + 30")
    add_test(NAME ${name} COMMAND ${OSTRIVAN_WINE_RUN} ${ARGN})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${with_clean_up} ENVIRONMENT OSTRIVAN_TIME_LIMIT=${seconds})
endfunction()

# A program, named <something>_bench, that prints its lines through bench/support/measure.h, within TIMEOUT
# seconds if the usual limit is too short. With AGAINST_64_BITS, the 32-bit build's program is given what the 64-bit
# build's program of the same name prints, as its yardsticks; the 64-bit one then only runs for that.
function(ostrivan_add_benchmark name)
    _ostrivan_parse_arguments(${ARGN})
    list(APPEND arg_LINK bench_support)
    _ostrivan_add_simulated_program(${name})
    set(run ${CMAKE_COMMAND} -E env OSTRIVAN_TIME_LIMIT=${arg_TIMEOUT} ${OSTRIVAN_WINE_RUN} $<TARGET_FILE:${name}>)
    if(NOT arg_AGAINST_64_BITS)
        ostrivan_run_in_bench(${name} ${run})
    elseif(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(other ${PROJECT_SOURCE_DIR}/build/win64)
        ostrivan_run_in_bench(${name} ${PROJECT_SOURCE_DIR}/bench/support/against_64_bits.sh
                              ${other}/bin ${other}/programs/${name}.exe -- ${run})
    endif()
endfunction()

# A program, or with LIBRARY a library, built by clang for the Windows C++ ABI with no C runtime: a peer that calls our
# libraries, or is called by them, as a binary of the other compiler would. It links SOURCES with the peer runtime of
# tests/interfaces/msvc. Programs go to programs/, libraries to FOLDER of bin/; EXPORTS are a library's plain names, and
# FILE_NAME its file's name where that is not <target>.dll. LINK names further system libraries, such as msvcrt.
find_program(OSTRIVAN_CLANG NAMES clang-14 clang)
find_program(OSTRIVAN_LLD_LINK NAMES lld-link-14 lld-link)
function(ostrivan_add_msvc_peer name)
    cmake_parse_arguments(arg "LIBRARY" "FOLDER;FILE_NAME" "SOURCES;EXPORTS;NEEDS;LINK" ${ARGN})
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        set(target i686-pc-windows-msvc)
        set(machine x86)
        set(safe_handlers /safeseh:no)  # MinGW's import libraries carry no table of exception handlers
    else()
        set(target x86_64-pc-windows-msvc)
        set(machine x64)
        set(safe_handlers)
    endif()
    set(system_libraries)
    foreach(library IN ITEMS kernel32 LISTS arg_LINK)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${library}.a OUTPUT_VARIABLE file
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        list(APPEND system_libraries ${file})
    endforeach()
    set(runtime ${PROJECT_SOURCE_DIR}/tests/interfaces/msvc)
    set(objects)
    foreach(source IN LISTS arg_SOURCES ITEMS ${runtime}/runtime.cpp)
        get_filename_component(source ${source} ABSOLUTE)
        get_filename_component(stem ${source} NAME_WE)
        set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}/${stem}.obj)
        add_custom_command(OUTPUT ${object}
                           COMMAND ${OSTRIVAN_CLANG} --target=${target} -std=c++20 -O2 -Wall -Werror -fno-rtti
                                   -fno-exceptions -ffreestanding -fno-stack-protector -mno-stack-arg-probe
                                   -I${PROJECT_SOURCE_DIR} -c ${source} -o ${object}
                           DEPENDS ${source} ${runtime}/runtime.h ${runtime}/interfaces.h ${runtime}/journal.h VERBATIM)
        list(APPEND objects ${object})
    endforeach()
    if(arg_LIBRARY)
        if(NOT arg_FILE_NAME)
            set(arg_FILE_NAME ${name}.dll)
        endif()
        set(output ${OSTRIVAN_BIN}/${arg_FOLDER}/${arg_FILE_NAME})
        set(kind /dll /noentry)
        foreach(export IN LISTS arg_EXPORTS)
            list(APPEND kind /export:${export})
        endforeach()
    else()
        set(output ${PROJECT_BINARY_DIR}/programs/${name}.exe)
        set(kind /entry:PeerMain /subsystem:console)
    endif()
    add_custom_command(OUTPUT ${output}
                       COMMAND ${OSTRIVAN_LLD_LINK} /nologo /nodefaultlib /machine:${machine} ${safe_handlers} ${kind}
                               /out:${output}
                               ${objects} ${system_libraries}
                       DEPENDS ${objects} VERBATIM)
    add_custom_target(${name} ALL DEPENDS ${output})
    if(arg_NEEDS)
        add_dependencies(${name} ${arg_NEEDS})
    endif()
endfunction()
