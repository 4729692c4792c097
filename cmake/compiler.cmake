set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

include_directories(${PROJECT_SOURCE_DIR})
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-O2;-Wall;-Wextra;-Werror>")
# Designated initialisers leave members at their defaults on purpose, which this compiler reports as missing.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-missing-field-initializers>)
# GCC 12 sees overlapping copies in plain std::string concatenation (GCC bug 105329).
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict>)

if(OSTRIVAN_TESTED)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
endif()

if(WIN32)
    add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
    add_link_options(LINKER:--dynamicbase,--nxcompat,--no-insert-timestamp)
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        # The same floating-point results as the tested 64-bit build, without x87's extra precision.
        add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:-msse2;-mfpmath=sse;-mstackrealign>")
    endif()
endif()

# Paths relative to the checkout let several checkouts share one cache.
set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ccache)
set(CMAKE_CXX_USE_RESPONSE_FILE_FOR_INCLUDES OFF)
