# Avmoni --headless --status beside a stand-in game server on test hosts: the counters it serves
# against its event log, the health check against the server's life, the webhook alerts, and a
# real Prometheus server scraping two of them. Needs root (test hosts); CI runs it as root.
av_add_test(NAME status_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/status_e2e_test.cpp
    LIBS av_test_hosts av_test_child av_test_http
    LABELS netns
    TIMEOUT 240)
add_dependencies(status_e2e_tests Avmoni avsim)
