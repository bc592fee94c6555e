# The soak run's short form: a minute of bots coming and going beside the game server with
# Avmoni capturing, checked against the server's log (bench/soak.sh; the long form is run by
# hand). Needs root for the test hosts; skipped without.
add_test(NAME soak_short_e2e
         COMMAND ${PROJECT_SOURCE_DIR}/bench/soak.sh ${PROJECT_BINARY_DIR} --duration 60)
set_tests_properties(soak_short_e2e PROPERTIES
    LABELS "e2e;netns" SKIP_RETURN_CODE 77 TIMEOUT 240 RUN_SERIAL TRUE)
