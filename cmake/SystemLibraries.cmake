# The system's libraries (ICU, Lua 5.1, LZO) linked as shared libraries, or as the system's static
# archives of them into a program that sets the target property KORMALT_STATIC_SYSTEM_LIBRARIES.
# kormalt-cli does: a run of it is often over in a few dozen milliseconds, and loading and
# relocating ICU and the C++ runtime took a tenth of that. Where an archive is missing, every
# program links the shared library.

set(_kormalt_static_wanted "$<BOOL:$<TARGET_PROPERTY:KORMALT_STATIC_SYSTEM_LIBRARIES>>")
# Cleared by the first library whose archives are not all there.
set_property(GLOBAL PROPERTY KORMALT_STATIC_SYSTEM_LIBRARIES_COMPLETE ON)

# kormalt_link_system_library(<target> <PUBLIC|PRIVATE> SHARED <items...> STATIC <names...>)
# STATIC names the archives (libicuuc.a ...) in link order, looked for where libraries are.
function(kormalt_link_system_library target scope)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SHARED;STATIC")
    set(archives)
    if(NOT WIN32)
        foreach(name IN LISTS arg_STATIC)
            string(MAKE_C_IDENTIFIER "KORMALT_STATIC_${name}" variable)
            find_library(${variable} NAMES "${name}")
            if(NOT ${variable})
                set(archives)
                break()
            endif()
            list(APPEND archives "${${variable}}")
        endforeach()
    endif()
    if(archives)
        target_link_libraries(${target} ${scope} "$<$<NOT:${_kormalt_static_wanted}>:${arg_SHARED}>"
                              "$<${_kormalt_static_wanted}:${archives};${CMAKE_DL_LIBS};m>")
    else()
        target_link_libraries(${target} ${scope} ${arg_SHARED})
        set_property(GLOBAL PROPERTY KORMALT_STATIC_SYSTEM_LIBRARIES_COMPLETE OFF)
    endif()
endfunction()

# Makes `target` a program that links the system's static archives, and the C++ runtime into
# itself with them (ICU's archives are C++). Only where every archive was found: a program with
# some shared libraries loads the C++ runtime anyway.
function(kormalt_link_system_libraries_statically target)
    get_property(all GLOBAL PROPERTY KORMALT_STATIC_SYSTEM_LIBRARIES_COMPLETE)
    if(NOT WIN32 AND all)
        set_property(TARGET ${target} PROPERTY KORMALT_STATIC_SYSTEM_LIBRARIES ON)
        target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
endfunction()
