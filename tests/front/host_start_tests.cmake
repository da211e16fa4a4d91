# How the front starts the host and stops waiting for it: a daemon holding the
# host's pipes, the warm wineserver runs share, what a run leaves behind.
sheaf_front_test(host_start_test ${CMAKE_CURRENT_LIST_DIR}/host_start_test.cpp)
target_compile_definitions(host_start_test PRIVATE HOST_START_STAND_IN="${CMAKE_CURRENT_LIST_DIR}/host_start_stand_in.sh")
