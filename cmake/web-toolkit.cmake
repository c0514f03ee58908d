# The browser's GLUT layer (web/): the GLUT calls the editor makes, over
# the DOM and WebGL through Emscripten's emulation of immediate-mode OpenGL.
# src/app/toolkit.h includes its header when compiling for the browser.
add_library(webglut STATIC web/glut_web.cpp)
target_include_directories(webglut PUBLIC ${PROJECT_SOURCE_DIR}/web)
target_link_options(webglut INTERFACE
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/glut_web.js"
  "SHELL:-s LEGACY_GL_EMULATION=1"
  "SHELL:-s GL_FFP_ONLY=1")
set_property(TARGET webglut APPEND PROPERTY INTERFACE_LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/glut_web.js)
