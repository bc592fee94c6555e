# Avmoni --headless with the G limiter beside a stand-in game server on the server host, a bot
# on the client host, and SAY lines on Avmoni's standard input. Needs root (test hosts).
av_add_test(NAME broadcast_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/broadcast_e2e_test.cpp
    LIBS avsim_lib av_test_hosts av_test_child
    LABELS netns
    TIMEOUT 120)
add_dependencies(broadcast_e2e_tests Avmoni avsim)
