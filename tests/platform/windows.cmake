# The platform tests that exercise the Win32 calls themselves, and the cases that run on every
# system with the same expectations. Included from this folder's CMakeLists.txt.
if(WIN32)
    # A recorder child for the process tests; it lands beside the test binaries.
    add_executable(kormalt_test_child win_child.cpp)
    if(MINGW)
        target_link_options(kormalt_test_child PRIVATE -municode)
    endif()
    kormalt_target_defaults(kormalt_test_child)

    kormalt_add_gtest(test_platform_win
        SOURCES test_win_registry.cpp test_win_process.cpp test_win_remove_folder.cpp
        LIBS kormalt::platform advapi32)
    add_dependencies(test_platform_win kormalt_test_child)
endif()

kormalt_add_gtest(test_platform_cross
    SOURCES test_cross_text.cpp test_cross_collation.cpp test_cross_profile.cpp
    LIBS kormalt::platform)
