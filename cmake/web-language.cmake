cmake_minimum_required(VERSION 3.25)
# Turns one language's table (web/site/lang/<tag>.json) into the script the page
# loads for it, lang-<tag>.js, which hands the table to the page. A table
# that is not JSON, or not one object, stops the build here, with its line.
#   cmake -DTABLE=<web/site/lang/tag.json> -DOUTPUT=<site/lang-tag.js> -P cmake/web-language.cmake
file(READ ${TABLE} table)
string(JSON type ERROR_VARIABLE error TYPE "${table}")
if(error OR NOT type STREQUAL "OBJECT")
  message(FATAL_ERROR "${TABLE} is not one JSON object: ${error}")
endif()
string(STRIP "${table}" table)
file(WRITE ${OUTPUT} "Module.translation(${table});\n")
