# Fails when the released program can be steered by a test's environment variable.
file(STRINGS ${PROGRAM} hooks REGEX "NORRIK_TEST_")
if(hooks)
  message(FATAL_ERROR "The program holds test hooks: ${hooks}")
endif()
message(STATUS "no test hooks in ${PROGRAM}")
