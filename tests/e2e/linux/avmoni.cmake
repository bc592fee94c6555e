# Avmoni --headless capturing on the server host of a stand-in game server while bots on the
# client host play. Needs root (test hosts); CI runs it as root.
av_add_test(NAME avmoni_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/avmoni_e2e_test.cpp
    LIBS av_test_hosts av_test_child
    LABELS netns
    TIMEOUT 180)
add_dependencies(avmoni_e2e_tests Avmoni avsim)
