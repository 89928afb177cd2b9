# Particles, trigger contacts and animators per frame.
find_package(benchmark REQUIRED)
add_executable(anim_physics_bench ${CMAKE_CURRENT_LIST_DIR}/anim_physics_bench.cpp)
target_link_libraries(anim_physics_bench PRIVATE smithy_app benchmark::benchmark smithy_warnings)
add_dependencies(anim_physics_bench smithy_assets)
