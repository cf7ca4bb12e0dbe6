# One library per layer folder, built from the .cpp files the folder holds.

add_library(bv_warnings INTERFACE)
target_compile_options(bv_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow
                                             -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
                                             -Woverloaded-virtual)
# GCC 12 reports impossible std::string copies at -O3 (its bug 105329); the warning is noise.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(bv_warnings INTERFACE -Wno-restrict)
endif()
if(BRIMVALE_WERROR)
  target_compile_options(bv_warnings INTERFACE -Werror)
endif()
if(BRIMVALE_SANITIZE)
  # GCC's "undefined" group leaves out float-cast-overflow: a double of 1e30 cast to an int
  # or 1e300 cast to a float would pass unnoticed.
  target_compile_options(bv_warnings INTERFACE -fsanitize=address,undefined,float-cast-overflow
                                               -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(bv_warnings INTERFACE -fsanitize=address,undefined,float-cast-overflow)
endif()

# bv_library(NAME DEPS dep...): a library of every .cpp in the calling folder (not below).
function(bv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} bv_warnings PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} bv_warnings)
  endif()
endfunction()

# bv_test(NAME DEPS dep...): one GoogleTest binary of every *_test.cpp in the folder.
function(bv_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main
                                        bv_warnings)
  target_compile_definitions(${name} PRIVATE BRIMVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             BRIMVALE_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# bv_bench(NAME DEPS dep...): one Google Benchmark binary of every .cpp in the folder.
function(bv_bench name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark bv_warnings)
  target_compile_definitions(${name} PRIVATE BRIMVALE_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             BRIMVALE_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()
