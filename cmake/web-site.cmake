cmake_minimum_required(VERSION 3.25)
# Finishes the web page's folder (run with cmake -P): names this build by a
# hash of every file's contents and of every input of the generated files
# (their templates, the policy, this script), and writes the files that refer to the
# others, from their templates in web/: the pages ask for each file with
# ?v=<that hash>, so a host may let browsers keep them for long, and the
# service worker precaches them under a cache of that name.
#   cmake -DSITE=<the folder> -DSOURCE=<web/> -P cmake/web-site.cmake
set(generated index.html embed.html manifest.webmanifest sw.js)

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
# pages, and this script. A build that changes only one of them must have a
# new name too, or installed copies would never see it.
foreach(input ${SOURCE}/content-security-policy.txt ${CMAKE_CURRENT_LIST_FILE})
  file(SHA256 ${input} sum)
  get_filename_component(name ${input} NAME)
  string(APPEND digest "${name} ${sum}\n")
endforeach()
string(SHA256 VERSION "${digest}")
string(SUBSTRING ${VERSION} 0 16 VERSION)

file(READ ${SOURCE}/content-security-policy.txt CONTENT_SECURITY_POLICY)
string(STRIP "${CONTENT_SECURITY_POLICY}" CONTENT_SECURITY_POLICY)

set(FILES "'./'")
foreach(name ${generated})
  if(NOT name STREQUAL "sw.js")
    string(APPEND FILES ", '${name}'")
  endif()
endforeach()
foreach(name ${files})
  string(APPEND FILES ", '${name}?v=${VERSION}'")
endforeach()

foreach(name ${generated})
  configure_file(${SOURCE}/${name} ${SITE}/${name} @ONLY)
endforeach()
