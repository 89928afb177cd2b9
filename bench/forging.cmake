# The forging scene's speed: the reference program it is held against, and the per-frame cost
# of the game's own work in headless runs.
find_package(SDL2 QUIET)
find_package(PkgConfig QUIET)
if(SDL2_FOUND AND PkgConfig_FOUND)
  pkg_check_modules(GLESV2 QUIET IMPORTED_TARGET glesv2)
endif()
if(SDL2_FOUND AND GLESV2_FOUND)
  add_executable(quad_reference ${CMAKE_CURRENT_LIST_DIR}/reference/QuadReference.cpp)
  target_link_libraries(quad_reference PRIVATE SDL2::SDL2 PkgConfig::GLESV2 smithy_warnings)
  find_path(SMITHY_REFERENCE_STB stb_image.h PATH_SUFFIXES stb REQUIRED)
  target_include_directories(quad_reference SYSTEM PRIVATE ${SMITHY_REFERENCE_STB})
endif()

smithy_bench(forging_bench ${CMAKE_CURRENT_LIST_DIR}/ForgingBench.cpp)
add_dependencies(forging_bench smithy_assets)
