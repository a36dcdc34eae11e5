# Plays SCRIPT through the local chat host in a fresh folder WORK and compares what it prints
# with EXPECTED, where the folder's path reads <DIR>. On a difference the actual transcript is
# left in WORK.transcript for a look (or to become the new expectation).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${HOST} --dir ${WORK} --script ${SCRIPT}
                OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the local host ended with ${result}: ${errors}")
endif()
string(REPLACE "${WORK}" "<DIR>" actual "${actual}")
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${WORK}.transcript "${actual}")
  message(FATAL_ERROR "the transcript differs from ${EXPECTED}; see ${WORK}.transcript")
endif()
