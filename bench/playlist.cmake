# Reading and matching a 10,000-entry playlist (bench_playlist.cpp).
add_executable(bench_playlist ${CMAKE_CURRENT_SOURCE_DIR}/bench_playlist.cpp)
target_link_libraries(bench_playlist PRIVATE vidmo_core)
