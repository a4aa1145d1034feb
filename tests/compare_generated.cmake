# SPDX-License-Identifier: MIT
# Runs a resource generator into a scratch folder and compares each file it
# writes with the committed copy, byte for byte.
file(REMOVE_RECURSE "${OUTDIR}")
file(MAKE_DIRECTORY "${OUTDIR}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${OUTDIR}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "generator ${SCRIPT} failed: ${rc}")
endif()
foreach(f IN LISTS FILES)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTDIR}/${f}" "${SOURCEDIR}/${f}"
                    RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        message(FATAL_ERROR "${f}: the committed file differs from what ${SCRIPT} writes")
    endif()
endforeach()
