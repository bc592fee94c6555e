# The console's BAN on Avmoni --headless's standard input beside a stand-in game server, bots on
# another test host: a one-minute ban in force in the kernel and lifted at its expiry, a ban of a
# player who left taken from the history, and the watch list's webhook alert. Each test has
# test hosts of its own, so ctest runs the minute's wait beside the others. Needs root.
av_add_test(NAME console_ban_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/console_ban_e2e_test.cpp
    LIBS avsim_lib avmoni_history_adapter avmoni_denylist_adapter av_test_hosts av_test_child
         av_test_http
    LABELS netns
    TIMEOUT 240)
add_dependencies(console_ban_e2e_tests Avmoni avsim)
