# The status server against hostile clients (status_limits_e2e.sh): every attack on a test host
# while a reader, a live page and a real Prometheus keep working beside it. Needs root, python3
# and Prometheus; skipped without. Under a sanitizer the resident memory says nothing of the
# program's own (quarantine, shadow memory): there the figures are shown, not held to the bound.
if(AV_SANITIZE)
    set(av_status_limits_memory --memory-unbounded)
endif()
add_test(NAME status_limits_e2e
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/status_limits_e2e.sh ${PROJECT_BINARY_DIR}
                 ${av_status_limits_memory})
set_tests_properties(status_limits_e2e PROPERTIES
    LABELS "e2e;netns" SKIP_RETURN_CODE 77 TIMEOUT 240 RUN_SERIAL TRUE)
