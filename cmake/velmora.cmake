# Helpers shared by every folder's CMakeLists.txt.
#
#   velmora_library(core SOURCES a.cpp b.cpp DEPS platform tv_base)
#   velmora_test(core_text_test SOURCES strutil_test.cpp DEPS core)
#
# Include paths are rooted at src/, so code includes "core/strutil.h".

# The shared folder with the fixtures stands beside the repository; another place is
# given with -DVELMORA_SHARED_DIR=... or the environment variable of that name.
set(velmora_shared_default "${PROJECT_SOURCE_DIR}/../shared")
if(DEFINED ENV{VELMORA_SHARED_DIR} AND NOT "$ENV{VELMORA_SHARED_DIR}" STREQUAL "")
  set(velmora_shared_default "$ENV{VELMORA_SHARED_DIR}")
endif()
set(VELMORA_SHARED_DIR "${velmora_shared_default}" CACHE PATH
    "The shared folder with fixtures, beside the repository")

function(velmora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# GCC 12 at -O2 and above warns inside libstdc++ about copies that cannot happen:
# -Wrestrict when a literal is joined to or assigned to a std::string (GCC bug 105329),
# -Warray-bounds and -Wstringop-overread when a string's bytes are inserted into a
# vector (GCC bug 107852). The source files named (in the folder's CMakeLists.txt) lose
# only that one warning, and only on GCC 12; the program's own sources are written so
# that it does not arise.
#
#   velmora_gcc12_false_positive(restrict window_test.cpp lists_test.cpp)
function(velmora_gcc12_false_positive warning)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -Wno-${warning})
  endif()
endfunction()

# A static library for one folder. With no sources yet it is an interface library, so
# that the folders above can already name it.
function(velmora_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;SYSTEM_DEPS" ${ARGN})
  if(A_SOURCES)
    add_library(${name} STATIC ${A_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPS} ${A_SYSTEM_DEPS})
    velmora_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPS} ${A_SYSTEM_DEPS})
  endif()
endfunction()

# A GoogleTest program whose cases ctest runs one by one. Tests find the shared
# fixtures through VELMORA_SHARED_DIR, the sources through VELMORA_SOURCE_DIR and the
# built program and resource files through VELMORA_BUILD_DIR.
function(velmora_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    VELMORA_SHARED_DIR="${VELMORA_SHARED_DIR}"
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMORA_BUILD_DIR="${PROJECT_BINARY_DIR}")
  velmora_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
