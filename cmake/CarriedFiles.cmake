# Reads the manifest of the carried in-game files (src/payload/carried_files.txt) once, for the
# whole project:
#   KORMALT_CARRIED_RESOURCES   the resource names, in the manifest's order
#   KORMALT_CARRIED_FILE_<name> its source file, relative to src/payload/files
#   KORMALT_CARRIED_EDITIONS    every edition id the manifest names
#   KORMALT_CARRIED_<id>        the edition's files in order, each as <resource>|<path>
# and writes the header of the editions' file lists that core/edition.hpp includes
# (kormalt_write_payload_header).
set(KORMALT_CARRIED_MANIFEST "${PROJECT_SOURCE_DIR}/src/payload/carried_files.txt")
set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${KORMALT_CARRIED_MANIFEST}")

set(KORMALT_CARRIED_RESOURCES)
set(KORMALT_CARRIED_EDITIONS)
file(STRINGS "${KORMALT_CARRIED_MANIFEST}" _kormalt_lines)
foreach(_kormalt_line IN LISTS _kormalt_lines)
    string(STRIP "${_kormalt_line}" _kormalt_line)
    if(_kormalt_line STREQUAL "" OR _kormalt_line MATCHES "^#")
        continue()
    endif()
    if(NOT _kormalt_line MATCHES "^([a-z0-9_]+)[ \t]+([^ \t]+)[ \t]+([a-z,]+)[ \t]+([^ \t]+)$")
        message(FATAL_ERROR "${KORMALT_CARRIED_MANIFEST}: not a line of four columns: ${_kormalt_line}")
    endif()
    set(_kormalt_resource "${CMAKE_MATCH_1}")
    set(_kormalt_path "${CMAKE_MATCH_4}")
    string(REPLACE "," ";" _kormalt_ids "${CMAKE_MATCH_3}")
    if(_kormalt_resource IN_LIST KORMALT_CARRIED_RESOURCES)
        message(FATAL_ERROR "${KORMALT_CARRIED_MANIFEST}: ${_kormalt_resource} is listed twice")
    endif()
    list(APPEND KORMALT_CARRIED_RESOURCES "${_kormalt_resource}")
    set("KORMALT_CARRIED_FILE_${_kormalt_resource}" "${CMAKE_MATCH_2}")
    foreach(_kormalt_id IN LISTS _kormalt_ids)
        if(NOT _kormalt_id IN_LIST KORMALT_CARRIED_EDITIONS)
            list(APPEND KORMALT_CARRIED_EDITIONS "${_kormalt_id}")
            set("KORMALT_CARRIED_${_kormalt_id}")
        endif()
        list(APPEND "KORMALT_CARRIED_${_kormalt_id}" "${_kormalt_resource}|${_kormalt_path}")
    endforeach()
endforeach()

# <output>: for each edition id, kPayloadFiles_<id> (its files in order) and kPayloadFolders_<id>
# (the folders they lie in, each once, in the order first needed), in kormalt::edition_detail.
function(kormalt_write_payload_header output)
    set(text "// Made by the build from src/payload/carried_files.txt; edit that file instead.\n")
    string(APPEND text "// Included by core/edition.hpp inside namespace kormalt::edition_detail.\n")
    foreach(id IN LISTS KORMALT_CARRIED_EDITIONS)
        set(files)
        set(folders)
        foreach(entry IN LISTS "KORMALT_CARRIED_${id}")
            string(REPLACE "|" ";" parts "${entry}")
            list(GET parts 0 resource)
            list(GET parts 1 path)
            string(APPEND files "    {\"${resource}\", \"${path}\"},\n")
            get_filename_component(folder "${path}" DIRECTORY)
            if(NOT folder STREQUAL "" AND NOT "\"${folder}\"" IN_LIST folders)
                list(APPEND folders "\"${folder}\"")
            endif()
        endforeach()
        list(JOIN folders ", " folders)
        string(APPEND text "inline constexpr PayloadFile kPayloadFiles_${id}[] = {\n${files}};\n")
        string(APPEND text "inline constexpr std::string_view kPayloadFolders_${id}[] = {${folders}};\n")
    endforeach()
    file(CONFIGURE OUTPUT "${output}" CONTENT "${text}" @ONLY)
endfunction()
