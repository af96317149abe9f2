# Replays every script of testdata/ovcad with ovcad and compares what it prints with the
# reviewed expected output, item ids masked. Called with -DOVCAD=... -DDIR=... -DDOC=...
file(GLOB scripts "${DIR}/*.txt")
set(failed "")
foreach(script IN LISTS scripts)
  get_filename_component(name "${script}" NAME_WE)
  execute_process(COMMAND "${OVCAD}" "${DOC}" "${script}"
                  OUTPUT_VARIABLE actual ERROR_VARIABLE errors RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(SEND_ERROR "${name}: ovcad ended with ${rc}: ${errors}")
    list(APPEND failed ${name})
    continue()
  endif()
  file(READ "${DIR}/${name}.expected" expected)
  string(REGEX REPLACE "#[0-9]+" "#N" actual "${actual}")
  string(REGEX REPLACE "#[0-9]+" "#N" expected "${expected}")
  if(NOT actual STREQUAL expected)
    message(SEND_ERROR "${name}: output differs\n--- expected\n${expected}--- actual\n${actual}")
    list(APPEND failed ${name})
  endif()
endforeach()

# A script error ends with 2 and names the script and its line; a document error with 1
# and names the document.
execute_process(COMMAND "${OVCAD}" "${DOC}" "${DIR}/errors/bad_line.txt"
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT errors MATCHES "bad_line.txt:3: ")
  message(SEND_ERROR "bad script line: exit ${rc}, ${errors}")
  list(APPEND failed bad_line)
endif()
execute_process(COMMAND "${OVCAD}" "${DIR}/errors/missing.ldf" "${DIR}/errors/bad_line.txt"
                OUTPUT_QUIET ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT errors MATCHES "missing.ldf")
  message(SEND_ERROR "missing document: exit ${rc}, ${errors}")
  list(APPEND failed missing_document)
endif()
if(failed)
  message(FATAL_ERROR "ovcad scripts failed: ${failed}")
endif()
