# One interface target carries the language level, the warnings and the sanitizers; every
# target of the project links it.
add_library(sarkelo_options INTERFACE)
target_compile_features(sarkelo_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)
target_compile_options(sarkelo_options INTERFACE
    -Wall -Wextra -Wpedantic -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
if(SARKELO_WERROR)
    target_compile_options(sarkelo_options INTERFACE -Werror)
endif()
target_compile_definitions(sarkelo_options INTERFACE
    QT_NO_CONTEXTLESS_CONNECT QT_NO_KEYWORDS)
# A unity build (CI's sanitizer and fuzz builds) compiles a target's sources as one, so gcc takes
# a test's fixture in an unnamed namespace for one defined in a header and warns about it.
if(CMAKE_UNITY_BUILD)
    target_compile_options(sarkelo_options INTERFACE
        $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endif()
if(SARKELO_SANITIZE)
    target_compile_options(sarkelo_options INTERFACE
        -fsanitize=${SARKELO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
    target_link_options(sarkelo_options INTERFACE -fsanitize=${SARKELO_SANITIZE})
endif()

# sarkelo_add_test(NAME SOURCES ... LIBS ...): a GoogleTest executable run by ctest. Discovery
# runs at test time, since a window test binary cannot start without a display at build time.
function(sarkelo_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE sarkelo_options ${ARG_LIBS})
    # A test's own code only drives the code under test, which keeps the build's optimisation;
    # unoptimised, it compiles in about half the time.
    target_compile_options(${name} PRIVATE -O0)
    include(GoogleTest)
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()
