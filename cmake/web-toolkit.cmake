# The browser's toolkit and GL layers (web/): the GLUT, OpenGL and GLU calls
# the editor makes, over the DOM and WebGL, with no emulation of the fixed
# pipeline. src/app/toolkit.h includes their headers when compiling for the
# browser. The GL layer sizes its vertex table by the editor's limits.
add_library(webglut STATIC web/glut_web.cpp web/gl_web.cpp)
target_include_directories(webglut PUBLIC ${PROJECT_SOURCE_DIR}/web PRIVATE ${PROJECT_SOURCE_DIR}/src)
foreach(library glut_web.js gl_web.js)
  target_link_options(webglut INTERFACE "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/${library}")
  set_property(TARGET webglut APPEND PROPERTY INTERFACE_LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/${library})
endforeach()
