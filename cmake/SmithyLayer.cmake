# smithy_layer(NAME DEPS...): a static library made of every .cpp in the calling folder
# (recursively), with the project root as its include root.
function(smithy_layer name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN} PRIVATE smithy_warnings)
  smithy_pch(${name})
  smithy_unity(${name})
endfunction()

# Libraries compile as a few large files when SMITHY_UNITY is on (the test run uses it to stay
# quick on small machines). Coroutine frames of one file then see another file's local types,
# which GCC reports as -Wsubobject-linkage; that is harmless here.
function(smithy_unity name)
  if(SMITHY_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# The shared precompiled header (off where the compiler cannot take it, e.g. the web build).
function(smithy_pch name)
  if(SMITHY_PCH)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  endif()
endfunction()

# smithy_test(NAME SOURCES_DIR DEPS...): one GoogleTest executable per folder of tests.
function(smithy_test name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest_main GTest::gmock smithy_warnings)
  smithy_pch(${name})
  target_compile_definitions(${name} PRIVATE
    SMITHY_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SMITHY_ASSET_DIR="${SMITHY_ASSET_DIR}"
    SMITHY_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endfunction()
