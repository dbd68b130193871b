# Shared compile settings and the helpers that turn a folder into a library or a set of tests.

add_compile_options(-Wall -Wextra -Wpedantic)
if(K7_WERROR)
    add_compile_options(-Werror)
endif()

# Full debug information is most of what the compiler writes and the linker reads; line tables
# alone still give backtraces and sanitizer reports their files and lines.
if(K7_LEAN_DEBUG_INFO)
    add_compile_options(-g1)
endif()

# Linking two hundred programs is a large share of a build: a parallel linker, where one is
# installed, does it in a fraction of the time of the system's default one. lld, not mold: Debian
# 12's mold wrote a test program the loader refused ("cannot apply additional memory protection
# after relocation").
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld K7_HAVE_LINKER_LLD)
if(K7_HAVE_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# Sanitized code at -O1 runs the tests and the fuzz targets several times faster than without
# optimisation, as fast as at -O2, and its reports still name the line.
if(K7_SANITIZE)
    add_compile_options(-O1 -fsanitize=address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()

# Qt's qCDebug(category) family leaves the variadic part of its macros empty, which clang's pedantic
# mode reports at every use.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-Wno-gnu-zero-variadic-macro-arguments)
endif()

if(K7_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "K7_FUZZ needs clang (CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# k7_add_library(<target> [PUBLIC <libs...>] [PRIVATE <libs...>])
# A static library of every source in the calling folder but main.cpp; includes are rooted at the
# project. PUBLIC names only what the folder's headers include; the rest is PRIVATE (still linked
# into every program that uses the library, but its headers and definitions stay out of them).
function(k7_add_library target)
    cmake_parse_arguments(ARG "" "" "PUBLIC;PRIVATE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    add_library(${target} STATIC ${sources})
    # Most of a small source's compile time goes to the Qt headers it includes: a unit of several
    # sources parses them once. Off by default, as a change then recompiles its whole unit.
    set_target_properties(${target} PROPERTIES UNITY_BUILD ${K7_UNITY_BUILD})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# k7_moc_own_source(<target> <source>)
# For a program whose one source includes its own moc output ("name.moc"): moc runs on that file
# alone. AUTOMOC would add to each of two hundred programs a scan of its sources, a probe of the
# compiler and an empty compilation unit, which together cost more than the moc run itself.
function(k7_moc_own_source target source)
    get_filename_component(name ${source} NAME_WE)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF)
    qt5_generate_moc(${source} ${dir}/${name}.moc TARGET ${target})
    target_sources(${target} PRIVATE ${dir}/${name}.moc)
    target_include_directories(${target} PRIVATE ${dir})
endfunction()

# k7_add_tests(LABEL <label> LIBS <libs...> [WIDGETS] [RUNNER <command...>])
# One QtTest executable and one CTest test per tst_*.cpp in the calling folder. A test also fails
# when Qt reports a warning that the test did not announce with QTest::ignoreMessage. WIDGETS
# marks tests that link the widget modules: their precompiled header is built with those modules.
# RUNNER is a command that runs each test program (its path the last argument), such as
# scripts/with-xvfb.
function(k7_add_tests)
    cmake_parse_arguments(ARG "WIDGETS" "LABEL" "LIBS;RUNNER" ${ARGN})
    set(pch k7_test_pch)
    if(ARG_WIDGETS)
        set(pch k7_test_pch_widgets)
    endif()
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    foreach(source ${tests})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} k7_testsupport Qt5::Test)
        target_precompile_headers(${name} REUSE_FROM ${pch})
        k7_moc_own_source(${name} ${source})
        add_test(NAME ${name} COMMAND ${ARG_RUNNER} $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES
            LABELS "${ARG_LABEL}"
            TIMEOUT 300
            FAIL_REGULAR_EXPRESSION "(^|\n)(QWARN|QCRITICAL|QSYSTEM|QFATAL) ")
    endforeach()
endfunction()

# k7_add_program(<name> LIBS <libs...>)
# A program is its folder's main.cpp linked with the folder's library.
function(k7_add_program name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
