# Fails when a source file differs from what .clang-format makes of it.
file(GLOB_RECURSE files "${ROOT}/src/*.hpp" "${ROOT}/src/*.cpp" "${ROOT}/tests/*.hpp"
     "${ROOT}/tests/*.cpp" "${ROOT}/bench/*.cpp" "${ROOT}/bench/*.hpp"
     "${ROOT}/fuzz/*.cpp" "${ROOT}/fuzz/*.hpp")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Files not formatted (run clang-format -i on them):\n${errors}")
endif()
