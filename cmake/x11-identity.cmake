# The program's identity on X11 (src/app/x11_identity.cpp): its class,
# process id and icon, which freeglut leaves unset. The icon is rendered from
# data/'s SVG at build time and compiled in.
find_package(X11 REQUIRED)
find_program(MAGICK_CONVERT_EXECUTABLE convert REQUIRED)  # Debian: imagemagick

set(window_icon_header ${PROJECT_BINARY_DIR}/generated/app/window_icon.h)
set(window_icon_pngs)
foreach(size 16 32 48 128)
  set(png ${PROJECT_BINARY_DIR}/generated/window-icon/icon-${size}.png)
  hermite_icon_png(${png} ${size})
  list(APPEND window_icon_pngs ${png})
endforeach()
add_custom_command(
  OUTPUT ${window_icon_header}
  COMMAND ${CMAKE_COMMAND} "-DPNGS=${window_icon_pngs}" -DOUTPUT=${window_icon_header}
          -DMAGICK_CONVERT=${MAGICK_CONVERT_EXECUTABLE} -P ${CMAKE_CURRENT_LIST_DIR}/window-icon.cmake
  DEPENDS ${window_icon_pngs} ${CMAKE_CURRENT_LIST_DIR}/window-icon.cmake
  COMMENT "Compiling in the window icon"
  VERBATIM)

target_sources(hermite_core PRIVATE src/app/x11_identity.cpp ${window_icon_header})
target_include_directories(hermite_core PRIVATE ${PROJECT_BINARY_DIR}/generated)
set_source_files_properties(src/app/x11_identity.cpp PROPERTIES COMPILE_DEFINITIONS
                            "HERMITE_APP_ID=\"${HERMITE_APP_ID}\"")
target_link_libraries(hermite_core PRIVATE OpenGL::GLX X11::X11)
