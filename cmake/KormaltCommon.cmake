# Shared compile settings for the project's own targets.
function(kormalt_target_defaults target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /utf-8 /permissive-)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    endif()
endfunction()

# Adds <prefix><module> for each module that has a CMakeLists.txt yet, in the order given; the
# Qt program's folder only when the GUI is built. A macro, so the folders see the caller's scope.
macro(kormalt_add_modules prefix)
    foreach(_kormalt_module ${ARGN})
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${prefix}${_kormalt_module}/CMakeLists.txt"
           AND NOT (_kormalt_module STREQUAL "app" AND NOT KORMALT_BUILD_GUI))
            add_subdirectory(${prefix}${_kormalt_module})
        endif()
    endforeach()
endmacro()
