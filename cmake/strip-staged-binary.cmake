# Run by CPack on the staged package tree: strips the program as Debian's
# dh_strip does, debug symbols and the compiler's .comment and .note
# sections, which plain `strip` leaves in.
if(CPACK_HERMITE_STRIP)
  set(STRIP_EXECUTABLE ${CPACK_HERMITE_STRIP})  # the build's, which knows a cross build's architecture
else()
  find_program(STRIP_EXECUTABLE strip REQUIRED)
endif()
file(GLOB_RECURSE staged_programs "${CPACK_TEMPORARY_DIRECTORY}/*/bin/hermite-editor")
if(NOT staged_programs)
  message(FATAL_ERROR "no staged hermite-editor under ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(program ${staged_programs})
  execute_process(COMMAND ${STRIP_EXECUTABLE} --remove-section=.comment --remove-section=.note ${program}
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
