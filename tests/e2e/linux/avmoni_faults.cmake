# Avmoni --headless on the server host through the faults a server host sees: a full disk under
# its Log folder, a Log folder it cannot write, and its capture interface taken down and
# brought up again. Needs root (test hosts, mounts).
av_add_test(NAME avmoni_fault_e2e_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/avmoni_faults_e2e_test.cpp
    LIBS av_test_hosts av_test_child
    LABELS netns
    TIMEOUT 240)
add_dependencies(avmoni_fault_e2e_tests Avmoni avsim)
