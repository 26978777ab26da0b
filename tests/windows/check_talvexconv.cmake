# talvexconv.exe under Wine: converts the example job to both formats with
# the Linux build's bytes, and exits 1 for a failed conversion and 2 for a
# usage error.
#   cmake -DWINE=... -DEXE=... -DCORPUS=... -P check_talvexconv.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB references RELATIVE ${CORPUS}/linux ${CORPUS}/linux/examples_*.q7.out)
if(NOT references)
  message(FATAL_ERROR "no Linux record of an example job in ${CORPUS}: run scripts/test-windows.sh")
endif()
list(GET references 0 reference)
string(REGEX REPLACE "\\.q7\\.out$" "" example "${reference}")

function(run expected_exit)
  execute_process(COMMAND ${WINE} ${EXE} ${ARGN} WORKING_DIRECTORY ${CORPUS}
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL expected_exit)
    message(FATAL_ERROR "talvexconv ${ARGN}: exit ${result}, expected ${expected_exit}\n${out}${err}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${CORPUS}/win-cli)
foreach(format q7 vorn)
  set(output win-cli/${example}.${format})
  file(REMOVE ${CORPUS}/${output})
  run(0 ${format} inputs/${example}.xml -o ${output})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${CORPUS}/${output}
                          ${CORPUS}/linux/${example}.${format}.out RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "talvexconv.exe ${format} output differs from the Linux build's")
  endif()
endforeach()
run(1 q7 inputs/no-such-job.xml -o win-cli/no-such-job.q7)
if(EXISTS ${CORPUS}/win-cli/no-such-job.q7)
  message(FATAL_ERROR "a failed conversion left win-cli/no-such-job.q7")
endif()
run(2 xyz inputs/${example}.xml)
run(0 --version)
