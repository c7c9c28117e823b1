# A headless run against a remote backend with no network, on a fresh data folder: the boot
# must finish offline (from the local files) and the run must end with exit code 0.
file(REMOVE_RECURSE "${DATA_DIR}")
execute_process(
  COMMAND "${GAME}" --headless --backend http://127.0.0.1:9 --offline --minutes 1
          --data-dir "${DATA_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the offline run ended with ${rc}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "boot done: [0-9]+ frames, 100%, backend offline")
  message(FATAL_ERROR "the offline run did not finish its boot offline:\n${out}\n${err}")
endif()
message(STATUS "offline boot ok:\n${out}")
