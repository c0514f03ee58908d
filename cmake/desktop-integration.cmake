# Everything a Linux desktop needs besides the program, named by one id:
# the launcher, the icon (scalable, and PNGs where rsvg-convert is present),
# the AppStream metadata, the manual page, and the Debian copyright and
# changelog. Ordinary install rules, so that `cmake --install` into any
# prefix and the .deb hold the same tree.
include(GNUInstallDirs)

set(HERMITE_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
set(HERMITE_GENERATED_DATA_DIR ${PROJECT_BINARY_DIR}/data)
set(HERMITE_ICON_SIZES 48 128 256)

# The release date in the form Debian changelogs want, weekday included
# (Zeller's congruence), so that the date is written down once.
string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _date "${HERMITE_RELEASE_DATE}")
math(EXPR _year "${CMAKE_MATCH_1}")
math(EXPR _month "${CMAKE_MATCH_2}")
math(EXPR _day "${CMAKE_MATCH_3}")
set(_m ${_month})
set(_y ${_year})
if(_m LESS 3)
  math(EXPR _m "${_m} + 12")
  math(EXPR _y "${_y} - 1")
endif()
math(EXPR _weekday "(${_day} + (13 * (${_m} + 1)) / 5 + ${_y} + ${_y} / 4 - ${_y} / 100 + ${_y} / 400) % 7")
set(_weekdays Sat Sun Mon Tue Wed Thu Fri)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _weekdays ${_weekday} _weekday_name)
math(EXPR _month_index "${_month} - 1")
list(GET _months ${_month_index} _month_name)
set(HERMITE_RELEASE_DATE_RFC2822 "${_weekday_name}, ${_day} ${_month_name} ${_year} 00:00:00 +0000")

configure_file(${HERMITE_DATA_DIR}/${HERMITE_APP_ID}.metainfo.xml.in
               ${HERMITE_GENERATED_DATA_DIR}/${HERMITE_APP_ID}.metainfo.xml @ONLY)
configure_file(${HERMITE_DATA_DIR}/hermite-editor.1.in ${HERMITE_GENERATED_DATA_DIR}/hermite-editor.1 @ONLY)
configure_file(${HERMITE_DATA_DIR}/changelog.in ${HERMITE_GENERATED_DATA_DIR}/changelog @ONLY)

# Compressed as Debian wants them: best compression, no name or time
# stamp inside, so the same input gives the same bytes.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(desktop_outputs)
foreach(document hermite-editor.1 changelog)
  add_custom_command(
    OUTPUT ${HERMITE_GENERATED_DATA_DIR}/${document}.gz
    COMMAND ${GZIP_EXECUTABLE} -9 -n -k -f ${HERMITE_GENERATED_DATA_DIR}/${document}
    DEPENDS ${HERMITE_GENERATED_DATA_DIR}/${document}
    VERBATIM)
  list(APPEND desktop_outputs ${HERMITE_GENERATED_DATA_DIR}/${document}.gz)
endforeach()

if(RSVG_CONVERT_EXECUTABLE)
  foreach(size ${HERMITE_ICON_SIZES})
    set(png ${HERMITE_GENERATED_DATA_DIR}/icons/${size}/${HERMITE_APP_ID}.png)
    hermite_icon_png(${png} ${size})
    list(APPEND desktop_outputs ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert not found: only the scalable icon is installed (Debian: librsvg2-bin)")
endif()
add_custom_target(desktop-data ALL DEPENDS ${desktop_outputs})

install(FILES ${HERMITE_DATA_DIR}/${HERMITE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${HERMITE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${HERMITE_GENERATED_DATA_DIR}/${HERMITE_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${HERMITE_GENERATED_DATA_DIR}/hermite-editor.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${HERMITE_DATA_DIR}/copyright ${HERMITE_GENERATED_DATA_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
