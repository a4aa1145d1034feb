# SPDX-License-Identifier: MIT
# Run by CPack on the staged tree, after its own strip: takes out the
# compilers' version strings (.comment), as Debian's dh_strip does.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/games/*")
foreach(program IN LISTS programs)
    execute_process(COMMAND ${CPACK_ZANFIRO_STRIP} --remove-section=.comment ${program}
        COMMAND_ERROR_IS_FATAL ANY)
endforeach()
