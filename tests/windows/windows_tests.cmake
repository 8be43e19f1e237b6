# The tests of the Windows build: the core's unit tests cross-compiled and run under Wine, and
# the end-to-end tests of Grindle.scr and GrindleEmail.exe. Each test program is one CTest test
# (a Wine start per test case would cost more than the cases), labelled "windows", in the Wine
# prefix that the fixture "wine_prefix" makes.

# GoogleTest built from Debian's sources for the target.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

set(GRINDLE_WINE_PREFIX_FILE ${CMAKE_BINARY_DIR}/wine-prefix.path)
add_test(NAME wine_prefix_make
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh make ${GRINDLE_WINE_PREFIX_FILE})
add_test(NAME wine_prefix_remove
         COMMAND ${CMAKE_CURRENT_LIST_DIR}/wine_prefix.sh remove ${GRINDLE_WINE_PREFIX_FILE})
set_tests_properties(wine_prefix_make PROPERTIES FIXTURES_SETUP wine_prefix LABELS windows
                     TIMEOUT 300)
set_tests_properties(wine_prefix_remove PROPERTIES FIXTURES_CLEANUP wine_prefix LABELS windows)

# Makes `test` run under Wine in the fixture's prefix, one at a time: a Wine program that starts
# while another starts or ends the prefix's wineserver can fail at once without a word.
function(grindle_wine_test test)
  set_tests_properties(${test} PROPERTIES LABELS windows FIXTURES_REQUIRED wine_prefix
                       ENVIRONMENT "GRINDLE_WINE_PREFIX_FILE=${GRINDLE_WINE_PREFIX_FILE}"
                       RESOURCE_LOCK wine TIMEOUT 300)
endfunction()

function(grindle_core_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest_main)
  add_test(NAME windows_${name} COMMAND ${name})
  grindle_wine_test(windows_${name})
endfunction()

# The core's tests; those of the POSIX settings writer and of Linux programs stay on Linux.
add_subdirectory(conversions)
add_subdirectory(settings)
add_subdirectory(saver)
add_subdirectory(graphics)
add_subdirectory(game)
add_subdirectory(settings_dialog)
add_subdirectory(mailer)
add_subdirectory(windows)
