# Runs the client with an option it does not know; it must print usage and exit with code 2.
execute_process(COMMAND ${EXE} --no-such-option RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "expected exit code 2 for a bad option, got ${rc}: ${out}${err}")
endif()
if(NOT err MATCHES "Usage")
  message(FATAL_ERROR "expected usage on standard error, got: ${err}")
endif()
