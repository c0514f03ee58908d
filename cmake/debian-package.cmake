# The Debian package, made by CPack from the install rules:
# `cmake --build <dir> --target package` writes hermite-editor_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The hermite-editor authors")
# The project has no public address yet: the reserved .invalid domain
# until it has one.
set(CPACK_PACKAGE_CONTACT "The hermite-editor authors <authors@hermite-editor.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for planar cubic Hermite spline curves")
# Lines of at most 80 characters, as Debian's tools show them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Place control points with the mouse and the editor draws a smooth\n"
       "piecewise cubic Hermite spline through all of them, kept up to date while\n"
       "points are placed and dragged.\n"
       "\n"
       "A left click places a point, hovering highlights it and dragging moves it;\n"
       "the right-button menu draws the curve or clears the window, and the title\n"
       "shows the position of the last mouse-button event. It comes with a\n"
       "launcher for the desktop's menu and a manual page.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies as dpkg-shlibdeps reads them off the binary: by CPack for
# the host, and for a cross build against the foreign packages' own
# control files (cmake/cross-depends.cmake).
if(CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${HERMITE_CROSS_ARCH})
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  get_filename_component(CPACK_HERMITE_CROSS_TREES "${HERMITE_SYSROOT}/../trees" ABSOLUTE)
  set(CPACK_HERMITE_CROSS_TRIPLET ${HERMITE_CROSS_TRIPLET})
  set(CPACK_HERMITE_PROGRAM ${PROJECT_BINARY_DIR}/hermite-editor)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cross-depends.cmake)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
# The strip that knows the program's architecture.
set(CPACK_HERMITE_STRIP ${CMAKE_STRIP})
# Stripped as dh_strip does it, the compiler's notes included.
set(CPACK_STRIP_FILES OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/strip-staged-binary.cmake)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
