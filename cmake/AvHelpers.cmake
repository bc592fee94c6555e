# Shared build helpers: warnings, sanitizers, library kinds, tests and fuzzers.

function(av_set_warnings)
    add_compile_options(-Wall -Wextra)
    if(AV_WERROR)
        add_compile_options(-Werror)
    endif()
    if(AV_FUZZ)
        # Coverage for libFuzzer over all our code; the fuzz binaries add the driver.
        add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
        add_link_options(-fsanitize=address,undefined)
    endif()
    if(AV_SANITIZE)
        add_compile_options(-fsanitize=${AV_SANITIZE} -fno-omit-frame-pointer)
        add_link_options(-fsanitize=${AV_SANITIZE})
    endif()
endfunction()

# A platform-free library: C++ and the standard library only. It links no Qt, so a Qt
# include in one of its files does not compile.
function(av_add_core_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    set_property(GLOBAL APPEND PROPERTY AV_CORE_LIBRARIES ${name})
endfunction()

# An adapter or widget library: may use Qt and the OS.
function(av_add_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# av_add_test(NAME name SOURCES ... LIBS ... [LABELS label] [TIMEOUT s] [ENVIRONMENT ...]
#             [PROPERTIES name value ...] [THREADS])
# One GoogleTest executable; each test case becomes a CTest test. Test discovery cannot carry
# a list of labels, so a test takes one; a folder adds more with its LABELS directory property.
# THREADS: the tests start threads of ours or of Qt's, and belong to the target thread_tests
# that the thread-sanitizer leg builds (with the programs they depend on).
function(av_add_test)
    cmake_parse_arguments(T "THREADS" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;PROPERTIES"
                          ${ARGN})
    if(T_THREADS)
        set_property(GLOBAL APPEND PROPERTY AV_THREAD_TESTS ${T_NAME})
    endif()
    if(NOT T_LABELS)
        set(T_LABELS unit)
    endif()
    list(LENGTH T_LABELS label_count)
    if(label_count GREATER 1)
        message(FATAL_ERROR "av_add_test(${T_NAME}): one label only; use the folder's LABELS property for more")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    # No path of the build folder on the compile line: a test file compiles the same in every
    # build folder of scripts/test, so its legs share it through the compiler cache. A test
    # that runs one of the programs includes "av_test_programs.h" (tests/CMakeLists.txt).
    target_compile_definitions(${T_NAME} PRIVATE AV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_BINARY_DIR}/tests/generated)
    if(AV_TEST_FONT_DIR)
        target_compile_definitions(${T_NAME} PRIVATE AV_TEST_FONT_DIR="${AV_TEST_FONT_DIR}")
    endif()
    gtest_discover_tests(${T_NAME}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} ENVIRONMENT "${T_ENVIRONMENT}"
                   ${T_PROPERTIES})
endfunction()

# The platform's own folder of the current feature folder (linux/ or windows/, AV_PLATFORM of
# the top CMakeLists.txt): its CMakeLists.txt adds its files, and the libraries they need, to
# the feature's adapter library. The one place where a build picks a platform's folder, so no
# other CMakeLists.txt needs to name linux/ or windows/ or glob across them.
function(av_add_platform_folder)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${AV_PLATFORM}/CMakeLists.txt)
        add_subdirectory(${AV_PLATFORM})
    endif()
endfunction()

# A program: a thin main.cpp over its application library, and its window library when the
# build has one; without it the window's entry point in `no_window` only says so.
function(av_add_program name app_library window_library no_window)
    add_executable(${name} main.cpp)
    target_link_libraries(${name} PRIVATE ${app_library})
    if(TARGET ${window_library})
        target_link_libraries(${name} PRIVATE ${window_library})
    else()
        target_sources(${name} PRIVATE ${no_window})
    endif()
endfunction()
