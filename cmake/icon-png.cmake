# The program's icon as PNG files, rendered from data/'s SVG at build time by
# rsvg-convert (Debian: librsvg2-bin): one rule for every platform's data.
set(HERMITE_ICON_SVG ${PROJECT_SOURCE_DIR}/data/icons/${HERMITE_APP_ID}.svg)
find_program(RSVG_CONVERT_EXECUTABLE rsvg-convert)

# Adds the rule that renders the icon at size x size pixels into png.
function(hermite_icon_png png size)
  if(NOT RSVG_CONVERT_EXECUTABLE)
    message(FATAL_ERROR "rsvg-convert is needed to render the icon (Debian: librsvg2-bin)")
  endif()
  get_filename_component(folder ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${RSVG_CONVERT_EXECUTABLE} --width=${size} --height=${size} --output=${png} ${HERMITE_ICON_SVG}
    DEPENDS ${HERMITE_ICON_SVG}
    VERBATIM)
endfunction()
