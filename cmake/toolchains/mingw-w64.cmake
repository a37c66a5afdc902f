# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
# The -posix thread model is needed for std::thread and friends; the runtime is linked in
# statically so that the programs run from a bare folder without libstdc++/libgcc DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORMALT_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${KORMALT_MINGW_TRIPLET}-gcc-posix ${KORMALT_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KORMALT_MINGW_TRIPLET}-g++-posix ${KORMALT_MINGW_TRIPLET}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KORMALT_MINGW_TRIPLET}-windres REQUIRED)

set(CMAKE_FIND_ROOT_PATH /usr/${KORMALT_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Static runtime: libgcc, libstdc++ and winpthread are folded into each executable.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Test binaries run under Wine on the build machine.
find_program(KORMALT_WINE NAMES wine64 wine)
if(KORMALT_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${KORMALT_WINE}")
endif()

# Target libraries Debian does not ship for MinGW, provided after project().
set(CMAKE_PROJECT_kormalt_INCLUDE "${CMAKE_CURRENT_LIST_DIR}/../windows/CrossLzo.cmake")
