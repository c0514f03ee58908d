# The web page: hermite-editor.js and .wasm beside the page's own files
# (web/site/), all in one folder, `site/` in the build, that any static web host
# can serve. Nothing is loaded from elsewhere, and nothing needs eval.
set(HERMITE_SITE_DIR ${PROJECT_BINARY_DIR}/site)
if(HERMITE_WEB_TEST_BUILD)
  set(HERMITE_WEB_TEST_EXPORTS ",_webTestDrawStrip")
endif()
# The editor's own code, which draws every frame, at -O2 (not the -O3 of a
# release build), and all of it optimised once more as one at link time.
target_compile_options(hermite_core PRIVATE -O2 -flto)
target_compile_options(hermite-editor PRIVATE -O2 -flto)
set_target_properties(hermite-editor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HERMITE_SITE_DIR})
# The smallest runtime that runs it: page.js fetches the .wasm and hands it
# over in Module.wasm; no file system, exit handling, longjmp or old-browser
# text decoding; optimised for size. The memory starts small and grows with
# the drawing buffer (4 bytes a device pixel), up to the largest that
# size_web.js makes (128 MiB) and room beside it.
target_link_options(hermite-editor PRIVATE
  "SHELL:-s ENVIRONMENT=web"
  "SHELL:-s MINIMAL_RUNTIME=1"
  "SHELL:-s DYNAMIC_EXECUTION=0"
  "SHELL:-s INITIAL_MEMORY=4MB"
  "SHELL:-s ALLOW_MEMORY_GROWTH=1"
  "SHELL:-s MAXIMUM_MEMORY=256MB"
  "SHELL:-s TOTAL_STACK=256KB"
  "SHELL:-s EXPORTED_FUNCTIONS=_main,_webglutDisplay,_webglutReshape,_webglutMouse,_webglutMotion,_webglutPassiveMotion,_webglutMenu,_webEditorState,_webPlaceOn,_webCoveredBy${HERMITE_WEB_TEST_EXPORTS}"
  "SHELL:-s ASSERTIONS=0"
  "SHELL:-s SUPPORT_ERRNO=0"
  "SHELL:-s FILESYSTEM=0"
  "SHELL:-s EXIT_RUNTIME=0"
  "SHELL:-s SUPPORT_LONGJMP=0"
  "SHELL:-s TEXTDECODER=2"
  -flto
  -Oz)

# The program's script, page.js and the pages made light at build time
# (cmake/web-minify.cjs): with Debian's terser (node-terser), through the
# acorn parser that Debian's emscripten brings, both in Node's folder of
# modules. The page is not built without them: its script would weigh some
# 3 KiB (gzip'd) more, over the bench's target.
find_path(HERMITE_NODE_MODULES NAMES terser/package.json
          PATHS /usr/share/nodejs /usr/lib/nodejs /usr/lib/node_modules /usr/local/lib/node_modules
          NO_CMAKE_FIND_ROOT_PATH)
if(NOT EXISTS ${HERMITE_NODE_MODULES}/terser/package.json OR NOT EXISTS ${HERMITE_NODE_MODULES}/acorn/package.json
   OR NOT EXISTS ${HERMITE_NODE_MODULES}/acorn-walk/package.json)
  message(FATAL_ERROR "The web page needs terser and acorn for Node.js (Debian: apt-get install node-terser; "
                      "emscripten brings acorn), found in none of /usr/share/nodejs, /usr/lib/nodejs, "
                      "/usr/lib/node_modules, /usr/local/lib/node_modules (HERMITE_NODE_MODULES names another "
                      "folder). bash scripts/web.sh installs them.")
endif()
set(HERMITE_WEB_MINIFY ${CMAKE_COMMAND} -E env NODE_PATH=${HERMITE_NODE_MODULES}
    ${CMAKE_CROSSCOMPILING_EMULATOR} ${PROJECT_SOURCE_DIR}/cmake/web-minify.cjs)
# After every link: the GLUT layer's objects as plain variables, and every
# name but the globals that others use shortened (cmake/web-minify.cjs).
add_custom_command(TARGET hermite-editor POST_BUILD
  COMMAND ${HERMITE_WEB_MINIFY} program $<TARGET_FILE:hermite-editor>
  VERBATIM)
set_property(TARGET hermite-editor APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/web-minify.cjs)

# The style, and the embed page's own script (its Help button), as they are.
set(page_files style.css embed.js)
set(page_outputs)
foreach(file ${page_files})
  add_custom_command(
    OUTPUT ${HERMITE_SITE_DIR}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/site/${file} ${HERMITE_SITE_DIR}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/site/${file}
    VERBATIM)
  list(APPEND page_outputs ${HERMITE_SITE_DIR}/${file})
endforeach()

# The favicon is the desktop icon: as it is, and at 32 px for browsers that
# want a bitmap; the installed app's icons at 192 and 512 px, and a
# maskable one that launchers may crop to their shape.
add_custom_command(
  OUTPUT ${HERMITE_SITE_DIR}/favicon.svg
  COMMAND ${CMAKE_COMMAND} -E copy ${HERMITE_ICON_SVG} ${HERMITE_SITE_DIR}/favicon.svg
  DEPENDS ${HERMITE_ICON_SVG}
  VERBATIM)
hermite_icon_png(${HERMITE_SITE_DIR}/favicon.png 32)
hermite_icon_png(${HERMITE_SITE_DIR}/icon-192.png 192)
hermite_icon_png(${HERMITE_SITE_DIR}/icon-512.png 512)
hermite_icon_png(${HERMITE_SITE_DIR}/icon-maskable-512.png 512 MASKABLE)
list(APPEND page_outputs ${HERMITE_SITE_DIR}/favicon.svg ${HERMITE_SITE_DIR}/favicon.png
     ${HERMITE_SITE_DIR}/icon-192.png ${HERMITE_SITE_DIR}/icon-512.png ${HERMITE_SITE_DIR}/icon-maskable-512.png)

# Every language but English, which is in the page itself: one script each,
# from its table in web/site/lang/, loaded only by a page that speaks it.
file(GLOB language_tables CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/site/lang/*.json)
foreach(table ${language_tables})
  get_filename_component(tag ${table} NAME_WE)
  if(NOT tag STREQUAL "en")
    add_custom_command(
      OUTPUT ${HERMITE_SITE_DIR}/lang-${tag}.js
      COMMAND ${CMAKE_COMMAND} -DTABLE=${table} -DOUTPUT=${HERMITE_SITE_DIR}/lang-${tag}.js
              -P ${PROJECT_SOURCE_DIR}/cmake/web-language.cmake
      DEPENDS ${table} ${PROJECT_SOURCE_DIR}/cmake/web-language.cmake
      VERBATIM)
    list(APPEND page_outputs ${HERMITE_SITE_DIR}/lang-${tag}.js)
  endif()
endforeach()

# Last, the files that name the others by this build's hash: the two pages,
# the manifest and the service worker; and page.js, which holds the English
# words its scripts say and the other languages' names.
set(site_templates index.html embed.html manifest.webmanifest sw.js page.js)
set(site_outputs)
set(site_sources ${PROJECT_SOURCE_DIR}/web/site/content-security-policy.txt ${PROJECT_SOURCE_DIR}/web/site/lang/en.json)
foreach(file ${site_templates})
  list(APPEND site_outputs ${HERMITE_SITE_DIR}/${file})
  list(APPEND site_sources ${PROJECT_SOURCE_DIR}/web/site/${file})
endforeach()
add_custom_command(
  OUTPUT ${site_outputs}
  COMMAND ${CMAKE_COMMAND} -DSITE=${HERMITE_SITE_DIR} -DSOURCE=${PROJECT_SOURCE_DIR}/web/site
          -DNODE=${CMAKE_CROSSCOMPILING_EMULATOR} -DNODE_MODULES=${HERMITE_NODE_MODULES}
          -P ${PROJECT_SOURCE_DIR}/cmake/web-site.cmake
  DEPENDS hermite-editor ${page_outputs} ${site_sources} ${PROJECT_SOURCE_DIR}/cmake/web-site.cmake
          ${PROJECT_SOURCE_DIR}/cmake/web-minify.cjs
  COMMENT "Naming the web page's build by its contents"
  VERBATIM)
add_custom_target(web-page ALL DEPENDS ${page_outputs} ${site_outputs})
