# Checks the Windows binaries' tables with objdump -p:
#   - the x86 Talvex2Q7Conv.dll exports exactly six names, each function
#     under its plain and its decorated name, both at the same address; the
#     x64 one exactly the three plain names (x64 has no decoration);
#   - both files are PE files of that architecture;
#   - the DLL imports only Windows system DLLs (the C and C++ runtime support is
#     linked in);
#   - talvexconv.exe imports the plain names through the import library.
#   cmake -DOBJDUMP=... -DARCH=x86|x64 -DDLL=... -DEXE=... -P check_binaries.cmake
cmake_minimum_required(VERSION 3.25)
set(system_dlls kernel32.dll user32.dll version.dll msvcrt.dll ucrtbase.dll)
set(failures "")

function(dump file out)
  execute_process(COMMAND ${OBJDUMP} -p ${file} RESULT_VARIABLE result OUTPUT_VARIABLE text
                  ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${file} failed: ${error}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The part of `text` from the line holding `heading` to the next empty line.
function(section text heading out)
  string(FIND "${text}" "${heading}" start)
  if(start EQUAL -1)
    set(${out} "" PARENT_SCOPE)
    return()
  endif()
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n\n" end)
  string(SUBSTRING "${rest}" 0 ${end} rest)
  set(${out} "${rest}" PARENT_SCOPE)
endfunction()

function(imported_dlls text out)
  string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${text}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REPLACE "DLL Name: " "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# The machine of both files: what a host of that architecture can load.
function(check_format text file)
  if(ARCH STREQUAL "x86")
    set(format pei-i386)
  else()
    set(format pei-x86-64)
  endif()
  if(NOT text MATCHES "file format ${format}\n")
    string(REGEX MATCH "file format [^\n]*" seen "${text}")
    set(failures ${failures} "${file}: ${seen}, expected ${format}" PARENT_SCOPE)
  endif()
endfunction()

dump(${DLL} dll)
check_format("${dll}" Talvex2Q7Conv.dll)

# Export address table: index -> address.
section("${dll}" "Export Address Table -- Ordinal Base" addresses)
string(REGEX MATCHALL "\\[ *[0-9]+\\] \\+base\\[ *[0-9]+\\] +[0-9a-fA-F]+ Export RVA" entries
       "${addresses}")
foreach(entry IN LISTS entries)
  string(REGEX REPLACE "^\\[ *([0-9]+)\\].* ([0-9a-fA-F]+) Export RVA$" "\\1;\\2" pair "${entry}")
  list(GET pair 0 index)
  list(GET pair 1 address)
  set(address_${index} ${address})
endforeach()

# Name table: name -> index.
section("${dll}" "[Ordinal/Name Pointer] Table" names_text)
string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" name_entries "${names_text}")
set(exported "")
foreach(entry IN LISTS name_entries)
  string(REGEX REPLACE "^\\[ *([0-9]+)\\] (.+)$" "\\1;\\2" pair "${entry}")
  list(GET pair 0 index)
  list(GET pair 1 name)
  list(APPEND exported ${name})
  set(at_${name} "${address_${index}}")
endforeach()
list(SORT exported)
message(STATUS "Talvex2Q7Conv.dll exports: ${exported}")

set(expected_exports Talvex2Q7ConvertFile Talvex2VornConvertFile TalvexGetVersion)
if(ARCH STREQUAL "x86")
  list(APPEND expected_exports _Talvex2Q7ConvertFile@20 _Talvex2VornConvertFile@20
       _TalvexGetVersion@8)
elseif(NOT ARCH STREQUAL "x64")
  message(FATAL_ERROR "ARCH must be x86 or x64, not '${ARCH}'")
endif()
list(SORT expected_exports)
if(NOT exported STREQUAL expected_exports)
  list(APPEND failures "exports are [${exported}], expected [${expected_exports}]")
endif()
if(ARCH STREQUAL "x86")
  foreach(pair "Talvex2Q7ConvertFile;_Talvex2Q7ConvertFile@20"
               "Talvex2VornConvertFile;_Talvex2VornConvertFile@20"
               "TalvexGetVersion;_TalvexGetVersion@8")
    list(GET pair 0 plain)
    list(GET pair 1 decorated)
    if("${at_${plain}}" STREQUAL "" OR NOT "${at_${plain}}" STREQUAL "${at_${decorated}}")
      list(APPEND failures
           "${plain} (${at_${plain}}) and ${decorated} (${at_${decorated}}) differ in address")
    endif()
  endforeach()
endif()

imported_dlls("${dll}" dll_imports)
message(STATUS "Talvex2Q7Conv.dll imports: ${dll_imports}")
foreach(name IN LISTS dll_imports)
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST system_dlls AND NOT lower MATCHES "^api-ms-win-crt-.*\\.dll$")
    list(APPEND failures "Talvex2Q7Conv.dll imports ${name}, not a Windows system DLL")
  endif()
endforeach()

dump(${EXE} exe)
check_format("${exe}" talvexconv.exe)
imported_dlls("${exe}" exe_imports)
message(STATUS "talvexconv.exe imports: ${exe_imports}")
foreach(name IN LISTS exe_imports)
  string(TOLOWER "${name}" lower)
  if(NOT lower IN_LIST system_dlls AND NOT lower STREQUAL "talvex2q7conv.dll"
     AND NOT lower MATCHES "^api-ms-win-crt-.*\\.dll$")
    list(APPEND failures "talvexconv.exe imports ${name}")
  endif()
endforeach()
# The names it takes from the library: the plain ones.
string(REGEX MATCH "DLL Name: Talvex2Q7Conv.dll\n[^\n]*\n(([^\n]+\n)+)" block "${exe}")
string(REGEX MATCHALL "Talvex2[A-Za-z0-9]+ConvertFile[^\n]*" taken "${CMAKE_MATCH_1}")
message(STATUS "talvexconv.exe takes from Talvex2Q7Conv.dll: ${taken}")
if(NOT taken STREQUAL "Talvex2Q7ConvertFile;Talvex2VornConvertFile")
  list(APPEND failures "talvexconv.exe imports [${taken}] from the library, expected the plain names")
endif()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "Windows binaries:\n  ${text}")
endif()
