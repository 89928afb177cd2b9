# Synthesizing the game's sounds: what a device back end spends on them (on a worker) and what
# reading the recipes adds to start-up.
find_package(benchmark REQUIRED)
add_executable(audio_bench ${CMAKE_CURRENT_LIST_DIR}/audio_bench.cpp)
target_link_libraries(audio_bench PRIVATE engine_audio benchmark::benchmark smithy_warnings)
target_compile_definitions(audio_bench PRIVATE SMITHY_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
