# kormalt_embed_files(<output.cpp> SYMBOL <name> ENTRIES <type>|<name>|<path> ... [DEPENDS ...])
#
# Generates a C++ source holding the bytes of each file as a constant array plus a table
# `const kormalt::payload::CarriedFile <name>[]` and `const std::size_t <name>_count`, so that
# the carried files travel inside the program. Paths may be generator expressions (a target's
# output file, for instance); the source is regenerated whenever an input changes.
set(KORMALT_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed.cmake")

function(kormalt_embed_files output)
    cmake_parse_arguments(ARG "" "SYMBOL" "ENTRIES;DEPENDS" ${ARGN})
    if(NOT ARG_ENTRIES)
        message(FATAL_ERROR "kormalt_embed_files(${output}): no ENTRIES to embed")
    endif()
    set(files)
    foreach(entry IN LISTS ARG_ENTRIES)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 2 path)
        list(APPEND files "${path}")
    endforeach()
    string(REPLACE ";" "@" packed "${ARG_ENTRIES}")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${output}" "-DSYMBOL=${ARG_SYMBOL}"
                "-DENTRIES=${packed}" -P "${KORMALT_EMBED_SCRIPT}"
        DEPENDS ${files} ${ARG_DEPENDS} "${KORMALT_EMBED_SCRIPT}"
                "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/write_if_changed.cmake"
        COMMENT "Embedding carried files into ${output}"
        VERBATIM)
endfunction()
