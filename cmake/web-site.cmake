cmake_minimum_required(VERSION 3.25)
# Finishes the web page's folder (run with cmake -P): names this build by a
# hash of every file's contents and of every input of the generated files
# (their templates, the policy, this script and the minifier), and writes
# the files that refer to the others, from their templates in web/site/
# (page.js and the pages made light): the pages ask for each file with
# ?v=<that hash>, so a host may let browsers keep them for long, and the
# service worker precaches them under a cache of that name.
#   cmake -DSITE=<the folder> -DSOURCE=<web/site/> [-DNODE=<node>]
#         [-DNODE_MODULES=<the folder that holds terser and acorn>] -P cmake/web-site.cmake
set(generated index.html embed.html manifest.webmanifest sw.js page.js)

file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files ${generated})
list(SORT files)
set(digest "")
foreach(name ${files} ${generated})
  if(name IN_LIST generated)
    file(SHA256 ${SOURCE}/${name} sum)
  else()
    file(SHA256 ${SITE}/${name} sum)
  endif()
  string(APPEND digest "${name} ${sum}\n")
endforeach()
# Everything else a generated file is made of: the policy written into the
# pages, this script, and the minifier. A build that changes only one of
# them must have a new name too, or installed copies would never see it.
foreach(input ${SOURCE}/content-security-policy.txt ${SOURCE}/lang/en.json ${CMAKE_CURRENT_LIST_FILE}
              ${CMAKE_CURRENT_LIST_DIR}/web-minify.cjs)
  file(SHA256 ${input} sum)
  get_filename_component(name ${input} NAME)
  string(APPEND digest "${name} ${sum}\n")
endforeach()
string(SHA256 VERSION "${digest}")
string(SUBSTRING ${VERSION} 0 16 VERSION)

file(READ ${SOURCE}/content-security-policy.txt CONTENT_SECURITY_POLICY)
string(STRIP "${CONTENT_SECURITY_POLICY}" CONTENT_SECURITY_POLICY)

# The pages and the manifest under their own names, as they are asked for;
# page.js, like every other file, with this build's ?v=, as the pages ask.
set(FILES "'./'")
foreach(name ${generated})
  if(name STREQUAL "page.js")
    string(APPEND FILES ", '${name}?v=${VERSION}'")
  elseif(NOT name STREQUAL "sw.js")
    string(APPEND FILES ", '${name}'")
  endif()
endforeach()
foreach(name ${files})
  string(APPEND FILES ", '${name}?v=${VERSION}'")
endforeach()

# For page.js: the languages that have a script here, those that read right
# to left, and the English of every message its scripts say (the page's own
# words are in the pages).
set(LANGUAGES "")
set(RIGHT_TO_LEFT "")
foreach(name ${files})
  if(name MATCHES "^lang-(.+)\\.js$")
    set(tag ${CMAKE_MATCH_1})
    list(APPEND LANGUAGES "'${tag}'")
    file(READ ${SOURCE}/lang/${tag}.json table)
    string(JSON dir ERROR_VARIABLE none GET "${table}" "@dir")
    if(dir STREQUAL "rtl")
      list(APPEND RIGHT_TO_LEFT "'${tag}'")
    endif()
  endif()
endforeach()
list(JOIN LANGUAGES ", " LANGUAGES)
list(JOIN RIGHT_TO_LEFT ", " RIGHT_TO_LEFT)
file(READ ${SOURCE}/lang/en.json english)
string(JSON count LENGTH "${english}")
math(EXPR last "${count} - 1")
set(ENGLISH "{\n")
foreach(index RANGE ${last})
  string(JSON key MEMBER "${english}" ${index})
  if(key MATCHES "^(status|list|fault)\\.")
    string(JSON type TYPE "${english}" ${key})
    string(JSON value GET "${english}" ${key})
    if(type STREQUAL "STRING")
      string(REPLACE "\\" "\\\\" value "${value}")
      string(REPLACE "'" "\\'" value "${value}")
      set(value "'${value}'")
    else()
      # A plural message's object, on one line.
      string(REGEX REPLACE "\n *" "" value "${value}")
    endif()
    string(APPEND ENGLISH "  '${key}': ${value},\n")
  endif()
endforeach()
string(APPEND ENGLISH "}")

foreach(name ${generated})
  configure_file(${SOURCE}/${name} ${SITE}/${name} @ONLY)
endforeach()

# page.js and the two pages are on every visit's path and in the weight:
# page.js with its names shortened, the pages without comments or runs of
# spaces (cmake/web-minify.cjs), as the program's script is after the link.
# Without them given, the machine's own node and Debian's folder of modules.
if(NOT NODE)
  find_program(NODE NAMES node nodejs REQUIRED)
endif()
if(NOT NODE_MODULES)
  set(NODE_MODULES /usr/share/nodejs)
endif()
get_filename_component(minify ${CMAKE_CURRENT_LIST_DIR}/web-minify.cjs ABSOLUTE)
foreach(pair "page;page.js" "html;index.html" "html;embed.html")
  list(GET pair 0 kind)
  list(GET pair 1 name)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=${NODE_MODULES} ${NODE} ${minify} ${kind} ${SITE}/${name} ${SITE}/${name}
    RESULT_VARIABLE failed ERROR_VARIABLE error)
  if(failed)
    message(FATAL_ERROR "${name} could not be minified: ${error}")
  endif()
endforeach()
