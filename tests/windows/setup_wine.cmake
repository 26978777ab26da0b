# Makes the Wine prefix of the Windows tests, once: wineboot, then the null
# graphics driver, which lets programs create windows (a message box among
# them) without any display, so a test can find the box, read it and close
# it. Without a driver MessageBoxA fails at once and nothing could be seen.
#   cmake -DWINE=... -DWINESERVER=... [-DWINEARCH=win64] -DPREFIX=... -P setup_wine.cmake
cmake_minimum_required(VERSION 3.25)
set(ready ${PREFIX}/talvex-prefix-ready)
if(EXISTS ${ready})
  return()
endif()
set(ENV{WINEPREFIX} ${PREFIX})
if(WINEARCH)
  set(ENV{WINEARCH} ${WINEARCH})
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${result}):\n${out}")
  endif()
endfunction()

run(${WINE} wineboot -i)
run(${WINE} reg add "HKCU\\Software\\Wine\\Drivers" /v Graphics /d null /f)
# Let the server write the registry and exit, so that the next program
# starts with the setting in force.
run(${WINESERVER} -w)
file(WRITE ${ready} "")
message(STATUS "Wine prefix ready: ${PREFIX}")
