# UI frames: CPU time and draw calls for the gallery and for 200 labels + 200 images, built
# headless (bench_ui) and through the real GL renderer in an offscreen window (bench_gl).
if(TARGET engine_render)
  smithy_bench(bench_ui ${CMAKE_CURRENT_LIST_DIR}/UiFrameBench.cpp)
  add_dependencies(bench_ui smithy_assets)
endif()
if(TARGET engine_platform_sdl)
  smithy_bench(bench_gl ${CMAKE_CURRENT_LIST_DIR}/GlFrameBench.cpp)
  target_link_libraries(bench_gl PRIVATE engine_platform_sdl)
  add_dependencies(bench_gl smithy_assets)
endif()
