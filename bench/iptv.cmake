# Grid click to first sound and CPU of a channel playing loopback HLS, against
# mpv (bench/iptv.py).
add_executable(bench_iptv_play ${CMAKE_CURRENT_SOURCE_DIR}/bench_iptv_play.cpp)
target_link_libraries(bench_iptv_play PRIVATE vidmo_platform)
add_dependencies(bench_iptv_play vidmo_program_dir)
