# The deny list in force: Avmoni and the game server on one host, bots on another.
av_add_test(NAME deny_list_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/deny_list_e2e_test.cpp
    LIBS server_monitor_app avmoni_denylist_adapter capture_pcap common_core av_test_hosts
         av_test_child
    LABELS netns
    TIMEOUT 300)
add_dependencies(deny_list_e2e_tests Avmoni avsim)
