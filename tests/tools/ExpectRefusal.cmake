# Runs TOOL MODE A B (MODE --same unless given) and passes only when it exits 1 (not 0, not a
# crash) saying WANT.
if(NOT MODE)
  set(MODE --same)
endif()
execute_process(COMMAND ${TOOL} ${MODE} ${A} ${B} RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "expected exit status 1, got '${status}': ${said}")
endif()
if(NOT said MATCHES "${WANT}")
  message(FATAL_ERROR "expected '${WANT}' in: ${said}")
endif()
