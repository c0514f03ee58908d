cmake_minimum_required(VERSION 3.25)
# Drops from the program's script the name of every function that repeats
# its key (`setSize:function setSize(` becomes `setSize:function(`), which
# the sources give each method so that tools and readers see it (run with
# cmake -P after the link). Browsers name such a function after its key
# all the same, so traces show the same names, and the page is some
# 200 bytes (gzip'd) lighter.
#   cmake -DSCRIPT=<hermite-editor.js> -P cmake/web-function-names.cmake
file(READ ${SCRIPT} script)
string(REGEX MATCHALL "[A-Za-z_$][A-Za-z0-9_$]*:function [A-Za-z_$][A-Za-z0-9_$]*\\(" named "${script}")
list(REMOVE_DUPLICATES named)
foreach(function ${named})
  string(REGEX MATCH "^([^:]+):function ([^(]+)\\($" parts "${function}")
  if(CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_2)
    string(REPLACE "${function}" "${CMAKE_MATCH_1}:function(" script "${script}")
  endif()
endforeach()
file(WRITE ${SCRIPT} "${script}")
