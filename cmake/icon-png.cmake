# The program's icon as PNG files, rendered from data/'s SVG at build time by
# rsvg-convert (Debian: librsvg2-bin): one rule for every platform's data.
set(HERMITE_ICON_SVG ${PROJECT_SOURCE_DIR}/data/icons/${HERMITE_APP_ID}.svg)
find_program(RSVG_CONVERT_EXECUTABLE rsvg-convert)

# Adds the rule that renders the icon at size x size pixels into png. With
# MASKABLE, the icon fills the middle 70% of a white square, inside the
# safe zone that launchers may crop a maskable icon to.
function(hermite_icon_png png size)
  cmake_parse_arguments(PARSE_ARGV 2 icon "MASKABLE" "" "")
  if(NOT RSVG_CONVERT_EXECUTABLE)
    message(FATAL_ERROR "rsvg-convert is needed to render the icon (Debian: librsvg2-bin)")
  endif()
  set(placement --width=${size} --height=${size})
  if(icon_MASKABLE)
    math(EXPR inner "${size} * 7 / 10")
    math(EXPR margin "(${size} - ${inner}) / 2")
    set(placement --width=${inner} --height=${inner} --page-width=${size} --page-height=${size}
                  --left=${margin} --top=${margin} --background-color=white)
  endif()
  get_filename_component(folder ${png} DIRECTORY)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${RSVG_CONVERT_EXECUTABLE} ${placement} --output=${png} ${HERMITE_ICON_SVG}
    DEPENDS ${HERMITE_ICON_SVG}
    VERBATIM)
endfunction()
