# Runs PROGRAM in script mode in a fresh WORK directory holding DECK as
# ARRAY.NEC, with the key script KEYS, and checks its exit status and that
# every line of EXPECT appears in its output, in order.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
configure_file(${DECK} ${WORK}/ARRAY.NEC COPYONLY)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env KORVA_DISPLAY=script ${PROGRAM}
  WORKING_DIRECTORY ${WORK}
  INPUT_FILE ${KEYS}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err
  RESULT_VARIABLE status)
file(WRITE ${WORK}/output.txt "${out}")
if(NOT status EQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}\n${err}")
endif()
file(STRINGS ${EXPECT} expected)
set(rest "${out}")
foreach(line IN LISTS expected)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "not found in order: \"${line}\"; the output is in ${WORK}/output.txt")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
