# Run by CPack (CPACK_PROJECT_CONFIG_FILE) for a package cross-built for
# another Debian architecture: its Depends, computed as for a native
# package by dpkg-shlibdeps, from the packages the program was linked
# against. scripts/cross.sh unpacked each of them, with its control files
# (shlibs, symbols), into a tree of its own; dpkg-shlibdeps looks for the
# libraries in package build trees under debian/, which here are those.
if(NOT CPACK_GENERATOR STREQUAL "DEB" OR NOT CPACK_HERMITE_CROSS_TREES)
  return()
endif()
set(work ${CPACK_PACKAGE_DIRECTORY}/shlibdeps)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/debian)
file(WRITE ${work}/debian/control "")
file(GLOB trees LIST_DIRECTORIES true ${CPACK_HERMITE_CROSS_TREES}/*)
foreach(tree ${trees})
  get_filename_component(name ${tree} NAME)
  file(CREATE_LINK ${tree} ${work}/debian/${name} SYMBOLIC)
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}
          DEB_HOST_MULTIARCH=${CPACK_HERMITE_CROSS_TRIPLET} DEB_HOST_GNU_TYPE=${CPACK_HERMITE_CROSS_TRIPLET}
          dpkg-shlibdeps -O -e${CPACK_HERMITE_PROGRAM}
  WORKING_DIRECTORY ${work}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT output MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies for ${CPACK_HERMITE_PROGRAM}:\n${output}${errors}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
