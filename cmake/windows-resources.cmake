# The Windows build's own data (windows/): the .exe's icon, version
# information and manifest as resources, and the MSI installer built by wixl.
# The icon is rendered from data/'s SVG at build time.
enable_language(RC)
find_program(ICOTOOL_EXECUTABLE icotool REQUIRED)  # Debian: icoutils

set(windows_data ${PROJECT_BINARY_DIR}/windows-data)
set(HERMITE_ICO ${windows_data}/hermite-editor.ico)
set(HERMITE_MANIFEST ${windows_data}/hermite-editor.exe.manifest)
set(HERMITE_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)

# 16 to 48 px as bitmaps; 256 px as PNG inside the .ico, as Windows wants it.
set(icon_pngs)
foreach(size 16 32 48 256)
  set(png ${windows_data}/icon-${size}.png)
  hermite_icon_png(${png} ${size})
  list(APPEND icon_pngs ${png})
endforeach()
add_custom_command(
  OUTPUT ${HERMITE_ICO}
  COMMAND ${ICOTOOL_EXECUTABLE} --create --output=${HERMITE_ICO} ${windows_data}/icon-16.png
          ${windows_data}/icon-32.png ${windows_data}/icon-48.png --raw=${windows_data}/icon-256.png
  DEPENDS ${icon_pngs}
  VERBATIM)

configure_file(${PROJECT_SOURCE_DIR}/windows/hermite-editor.exe.manifest.in ${HERMITE_MANIFEST} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/windows/hermite-editor.rc.in ${windows_data}/hermite-editor.rc @ONLY)
set_source_files_properties(${windows_data}/hermite-editor.rc PROPERTIES OBJECT_DEPENDS
                            "${HERMITE_ICO};${HERMITE_MANIFEST}")
target_sources(hermite-editor PRIVATE ${windows_data}/hermite-editor.rc)

# The installer, beside the .exe. Built when wixl is there (Debian: wixl).
find_program(WIXL_EXECUTABLE wixl)
if(NOT WIXL_EXECUTABLE)
  message(STATUS "wixl not found: no MSI installer (Debian: wixl)")
  return()
endif()
# wixl takes only paths relative to where it runs: the build folder.
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${windows_data}/LICENSE.txt COPYONLY)
file(RELATIVE_PATH ico_in_build ${PROJECT_BINARY_DIR} ${HERMITE_ICO})
file(RELATIVE_PATH licence_in_build ${PROJECT_BINARY_DIR} ${windows_data}/LICENSE.txt)
function(add_windows_installer target msi version)
  get_filename_component(folder ${msi} DIRECTORY)
  add_custom_command(
    OUTPUT ${msi}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND ${WIXL_EXECUTABLE} --arch x64 --output ${msi} -D Version=${version}
            -D Exe=$<TARGET_FILE_NAME:hermite-editor> -D Icon=${ico_in_build} -D License=${licence_in_build}
            ${PROJECT_SOURCE_DIR}/windows/hermite-editor.wxs
    DEPENDS hermite-editor ${HERMITE_ICO} ${PROJECT_SOURCE_DIR}/windows/hermite-editor.wxs
            ${windows_data}/LICENSE.txt
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    VERBATIM)
  add_custom_target(${target} ${ARGN} DEPENDS ${msi})
endfunction()
add_windows_installer(installer ${PROJECT_BINARY_DIR}/hermite-editor-${PROJECT_VERSION}-x64.msi
                      ${PROJECT_VERSION} ALL)
# The same program under the next version number: the tests install it over
# the real one to prove that an upgrade replaces it.
math(EXPR next_patch "${PROJECT_VERSION_PATCH} + 1")
set(next_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${next_patch})
add_windows_installer(installer-next-version ${PROJECT_BINARY_DIR}/test/hermite-editor-${next_version}-x64.msi
                      ${next_version})
