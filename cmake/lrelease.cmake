# cmake -DLRELEASE=<lrelease> -DTS=<file.ts> -DQM=<file.qm> -P lrelease.cmake
# Compiles a translation and fails when any message of it is unfinished.
execute_process(COMMAND "${LRELEASE}" "${TS}" -qm "${QM}"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lrelease failed: ${out}${err}")
endif()
if("${out}${err}" MATCHES "([1-9][0-9]*) unfinished" OR "${out}${err}" MATCHES "Ignored ([1-9][0-9]*) untranslated")
    message(FATAL_ERROR "${TS}: ${CMAKE_MATCH_1} message(s) without their English:\n${out}${err}")
endif()
