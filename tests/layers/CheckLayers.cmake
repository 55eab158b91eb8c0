# Compiles one include from each library's place in the layers with that
# library's own include path (the response files src/CMakeLists.txt writes):
# a header of its own folder must be found, a header of every folder above it
# (but those of its listed debt) must not. Run by CTest as
#   cmake -DCXX=<compiler> -DRSP_DIR=<dir> -DSRC=<src> -DWORK=<dir>
#         -DLAYERS=<lowest,...,highest> [-DDEBT_<layer>=<folder,...>] -P CheckLayers.cmake
# Preprocessing is enough: an include the path does not show is an error there.

string(REPLACE "," ";" LAYERS "${LAYERS}")
foreach(layer ${LAYERS})
  string(REPLACE "," ";" DEBT_${layer} "${DEBT_${layer}}")
endforeach()
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${WORK})
set(failures 0)

# A header of the folder, the first in name order, as the include names it.
function(first_header out dir)
  file(GLOB headers RELATIVE ${SRC} ${SRC}/${dir}/*.h)
  list(SORT headers)
  list(LENGTH headers count)
  if(count EQUAL 0)
    set(${out} "" PARENT_SCOPE)
  else()
    list(GET headers 0 header)
    set(${out} ${header} PARENT_SCOPE)
  endif()
endfunction()

# Preprocesses `#include "<header>"` as library <layer> would; sets <out> to
# the compiler's exit code and <log> to what it said.
function(try_include out log layer header)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" name)
  file(WRITE ${WORK}/${name}.cpp "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} -std=c++20 -E -o /dev/null @${RSP_DIR}/${layer}.rsp ${WORK}/${name}.cpp
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  set(${out} ${rc} PARENT_SCOPE)
  set(${log} "${err}" PARENT_SCOPE)
endfunction()

set(index 0)
list(LENGTH LAYERS count)
foreach(layer ${LAYERS})
  math(EXPR index "${index} + 1")
  first_header(own ${layer})
  if(own)
    try_include(rc err ${layer} ${own})
    if(NOT rc EQUAL 0)
      message(SEND_ERROR "${layer} does not find its own ${own}:\n${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  if(index LESS count)
    list(SUBLIST LAYERS ${index} -1 above)
    foreach(up ${above})
      if(up IN_LIST DEBT_${layer})
        continue()
      endif()
      first_header(header ${up})
      if(NOT header)
        continue()
      endif()
      try_include(rc err ${layer} ${header})
      if(rc EQUAL 0)
        message(SEND_ERROR "${layer} includes ${header} from a layer above it, and it builds")
        math(EXPR failures "${failures} + 1")
      elseif(NOT err MATCHES "${up}/[A-Za-z]+\\.h")
        message(SEND_ERROR "${layer} including ${header} failed, but not for want of the header:\n${err}")
        math(EXPR failures "${failures} + 1")
      endif()
    endforeach()
  endif()
endforeach()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) cross the layers the wrong way")
endif()
message(STATUS "every layer finds its own headers and none above it")
