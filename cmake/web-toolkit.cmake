# The browser's toolkit and GL layers (web/): the GLUT, OpenGL and GLU calls
# the editor makes, over the DOM and a 2D canvas, drawn by the page's own
# rasterizer (raster.cpp). src/app/toolkit.h includes their headers when compiling for the
# browser.
add_library(webglut STATIC web/glut/glut_web.cpp web/gl/gl_web.cpp web/gl/raster.cpp)
target_include_directories(webglut PUBLIC ${PROJECT_SOURCE_DIR}/web/glut ${PROJECT_SOURCE_DIR}/web/gl)
# Compiled for size, and optimised again at link time with the editor's code
# (web-page.cmake): the page's weight is mostly this code. The rasterizer,
# which every frame runs, at -O2: at -Oz WebKit's frames took almost twice
# as long, for about 100 bytes.
target_compile_options(webglut PRIVATE -Oz -flto)
set_source_files_properties(web/gl/raster.cpp PROPERTIES COMPILE_OPTIONS -O2)
foreach(library glut/glut_web.js glut/size_web.js glut/pointer_web.js glut/touch_web.js glut/menu_web.js
                glut/grip_web.js glut/access_web.js glut/points_web.js glut/move_web.js gl/gl_web.js)
  target_link_options(webglut INTERFACE "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/${library}")
  set_property(TARGET webglut APPEND PROPERTY INTERFACE_LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/${library})
endforeach()

# The tests' own variant of the page (never shipped): a trap in the menu's
# path on "Clear", and a hook that draws long line strips straight through
# the GL layer, for the tests of a crash and of the layer's strips and of
# what each frame clears and shows.
option(HERMITE_WEB_TEST_BUILD "Build the web page with the tests' fault and GL hooks" OFF)
if(HERMITE_WEB_TEST_BUILD)
  target_compile_definitions(webglut PRIVATE HERMITE_WEB_TEST_TRAP HERMITE_WEB_TEST_BUILD)
  target_sources(webglut PRIVATE ${PROJECT_SOURCE_DIR}/tests/web/gl_strip_hook.cpp)
endif()
