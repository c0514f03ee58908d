# The program's identity on X11 (src/app/x11_identity.cpp): its class,
# process id and icon, which freeglut leaves unset. The icon is rendered from
# data/'s SVG at build time and compiled in.
find_package(X11 REQUIRED)
find_program(RSVG_CONVERT_EXECUTABLE rsvg-convert REQUIRED)  # Debian: librsvg2-bin
find_program(MAGICK_CONVERT_EXECUTABLE convert REQUIRED)     # Debian: imagemagick

set(HERMITE_WINDOW_ICON_SIZES 16 32 48 128)
set(window_icon_header ${PROJECT_BINARY_DIR}/generated/app/window_icon.h)
set(window_icon_svg ${PROJECT_SOURCE_DIR}/data/icons/${HERMITE_APP_ID}.svg)
add_custom_command(
  OUTPUT ${window_icon_header}
  COMMAND ${CMAKE_COMMAND} -DSVG=${window_icon_svg} "-DSIZES=${HERMITE_WINDOW_ICON_SIZES}"
          -DWORK_DIR=${PROJECT_BINARY_DIR}/generated/window-icon -DOUTPUT=${window_icon_header}
          -DRSVG_CONVERT=${RSVG_CONVERT_EXECUTABLE} -DMAGICK_CONVERT=${MAGICK_CONVERT_EXECUTABLE}
          -P ${CMAKE_CURRENT_LIST_DIR}/window-icon.cmake
  DEPENDS ${window_icon_svg} ${CMAKE_CURRENT_LIST_DIR}/window-icon.cmake
  COMMENT "Rendering the window icon at ${HERMITE_WINDOW_ICON_SIZES} px"
  VERBATIM)

target_sources(hermite_core PRIVATE src/app/x11_identity.cpp ${window_icon_header})
target_include_directories(hermite_core PRIVATE ${PROJECT_BINARY_DIR}/generated)
set_source_files_properties(src/app/x11_identity.cpp PROPERTIES COMPILE_DEFINITIONS
                            "HERMITE_APP_ID=\"${HERMITE_APP_ID}\"")
target_link_libraries(hermite_core PRIVATE OpenGL::GLX X11::X11)
