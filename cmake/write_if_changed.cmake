# Script mode helper of the generators (embed.cmake, embed_catalogues.cmake): writes a generated
# file only when its text changes, so that what depends on it is not built again for nothing.
function(kormalt_write_if_changed file text)
    set(old "")
    if(EXISTS "${file}")
        file(READ "${file}" old)
    endif()
    if(NOT old STREQUAL text)
        file(WRITE "${file}" "${text}")
    endif()
endfunction()
