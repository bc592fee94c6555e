# The live page in a real browser (chromium driven by playwright-core from npm, installed into
# the build folder on first use). Needs root for the test hosts; skipped without, and without
# a reachable npm.
add_test(NAME status_page_browser_e2e
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/status_page.sh ${PROJECT_BINARY_DIR})
set_tests_properties(status_page_browser_e2e PROPERTIES
    LABELS "e2e;netns" SKIP_RETURN_CODE 77 TIMEOUT 300)
