# Runs clang-tidy with the repository's .clang-tidy over every source file of src/, using the
# build's compile commands, and fails when it finds anything. The compile commands are GCC's:
# an option clang does not know (-Wno-restrict) is no finding, even under -Werror.
execute_process(
  COMMAND ${RUN_CLANG_TIDY} -quiet -p ${BUILD_DIR} -j ${JOBS}
          -extra-arg=-Wno-unknown-warning-option "^${SRC_DIR}/"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
string(REGEX MATCHALL "[^\n]*(warning|error): [^\n]*" findings "${output}\n${errors}")
list(REMOVE_DUPLICATES findings)
if(NOT result EQUAL 0 OR findings)
  string(REPLACE ";" "\n" listed "${findings}")
  message(FATAL_ERROR "clang-tidy found:\n${listed}")
endif()
message(STATUS "clang-tidy found nothing")
