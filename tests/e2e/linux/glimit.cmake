# Avmoni --headless with the G limiter on, beside a stand-in game server and two bots on
# loopback (127.0.0.1); the server's log shows what the limiter did.
av_add_test(NAME glimit_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/glimit_e2e_test.cpp
    LIBS avsim_lib av_test_child
    LABELS e2e
    TIMEOUT 120)
add_dependencies(glimit_e2e_tests Avmoni avsim)
