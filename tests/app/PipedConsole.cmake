# Run through a pipe, the client's console shows the log's markup stripped and no escape sequence.
# As long a session as app.local_session: at full speed a shorter one can end before a loaded
# machine's local server has answered the start-up calls.
execute_process(COMMAND ${EXE} --local --seconds 60 --speed 0 --data-dir ${DATA_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the client exited with ${rc}: ${err}")
endif()
if(NOT out MATCHES "\\[RPC:g\\]Endpoint set to ")
  message(FATAL_ERROR "expected the endpoint line without markup, got: ${out}")
endif()
string(ASCII 27 escape)
foreach(forbidden "<color=" "</color>" "<b>" "</b>" "<i>" "HandleResult for nlohmann" "std::" "${escape}")
  string(FIND "${out}" "${forbidden}" at)
  if(NOT at EQUAL -1)
    string(SUBSTRING "${out}" ${at} 200 context)
    message(FATAL_ERROR "piped console output holds '${forbidden}': ${context}")
  endif()
endforeach()
