# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# The -posix thread model is needed for std::thread and friends; the runtime is linked in
# statically so that the programs run from a bare folder without libstdc++/libgcc DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORMALT_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${KORMALT_MINGW_TRIPLET}-gcc-posix ${KORMALT_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KORMALT_MINGW_TRIPLET}-g++-posix ${KORMALT_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KORMALT_MINGW_TRIPLET}-windres REQUIRED)

# Debian ships neither Qt, liblzo2 nor a liblua5.1 for MinGW: scripts/build-windows-deps.sh
# builds them from Debian's source packages into a cache outside the tree, one folder per library
# named by its version and build options. The script alone knows that layout and says which
# folders the current options make, so this file never guesses from what happens to lie in the
# cache. Any folder can also be given by hand (-DKORMALT_WINDOWS_QT_PREFIX=...,
# -DKORMALT_WINDOWS_LZO_PREFIX=..., -DKORMALT_WINDOWS_LUA_PREFIX=...); the test projects CMake
# compiles during configuration get them from here and do not ask the script again.
if(NOT DEFINED KORMALT_WINDOWS_QT_PREFIX OR NOT DEFINED KORMALT_WINDOWS_LZO_PREFIX
   OR NOT DEFINED KORMALT_WINDOWS_LUA_PREFIX)
    execute_process(
        COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../../scripts/build-windows-deps.sh" --print-prefix
        OUTPUT_VARIABLE _kormalt_deps OUTPUT_STRIP_TRAILING_WHITESPACE
        ERROR_VARIABLE _kormalt_deps_error
        RESULT_VARIABLE _kormalt_deps_result)
    if(NOT _kormalt_deps_result EQUAL 0)
        message(FATAL_ERROR "scripts/build-windows-deps.sh --print-prefix failed: ${_kormalt_deps_error}")
    endif()
    foreach(_kormalt_lib IN ITEMS QT LZO LUA)
        list(POP_FRONT _kormalt_deps _kormalt_prefix)
        if(NOT DEFINED KORMALT_WINDOWS_${_kormalt_lib}_PREFIX)
            set(KORMALT_WINDOWS_${_kormalt_lib}_PREFIX "${_kormalt_prefix}")
        endif()
    endforeach()
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORMALT_WINDOWS_QT_PREFIX KORMALT_WINDOWS_LZO_PREFIX
     KORMALT_WINDOWS_LUA_PREFIX)
# A folder without the script's stamp is one whose build or install did not finish. Qt is only
# needed for the desktop program.
get_property(_kormalt_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT _kormalt_in_try_compile)
    set(_kormalt_needed LZO)
    if(NOT DEFINED KORMALT_BUILD_GUI OR KORMALT_BUILD_GUI)
        list(APPEND _kormalt_needed QT)
    endif()
    foreach(_kormalt_lib IN LISTS _kormalt_needed)
        if(NOT EXISTS "${KORMALT_WINDOWS_${_kormalt_lib}_PREFIX}/.complete")
            message(FATAL_ERROR "${KORMALT_WINDOWS_${_kormalt_lib}_PREFIX} is not built yet: "
                                "run scripts/build-windows-deps.sh")
        endif()
    endforeach()
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${KORMALT_MINGW_TRIPLET} "${KORMALT_WINDOWS_QT_PREFIX}"
                         "${KORMALT_WINDOWS_LZO_PREFIX}")
set(CMAKE_PREFIX_PATH "${KORMALT_WINDOWS_QT_PREFIX}" "${KORMALT_WINDOWS_LZO_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's tools (moc, rcc, uic) are the build machine's own, Debian's qt6-base-dev-tools of the
# same version as the Windows Qt.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# Static runtime: libgcc, libstdc++ and winpthread are folded into each executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Test binaries run under Wine on the build machine.
find_program(KORMALT_WINE NAMES wine64 wine)
if(KORMALT_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${KORMALT_WINE}")
endif()
