# Avmoni --headless keeping its player history beside a stand-in game server on test hosts:
# sessions against the event log over a churn of 24 bots, a run killed with SIGKILL and started
# again, and history files it must refuse (random bytes, cut short, in a read-only folder)
# while it runs on. Needs root (test hosts, mounts).
av_add_test(NAME avmoni_history_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/history_e2e_test.cpp
    LIBS av_test_hosts av_test_child avmoni_history_adapter
    LABELS netns
    TIMEOUT 400)
add_dependencies(avmoni_history_e2e_tests Avmoni avsim)
