# GoogleTest for a cross build. The system's GoogleTest libraries are built for
# the build machine, so the target's copy is compiled here from Debian's
# GoogleTest sources (package googletest, /usr/src/googletest). It gives the
# same GTest::gtest and GTest::gtest_main targets as find_package(GTest).

set(googletest_source_dir /usr/src/googletest CACHE PATH "GoogleTest sources for a cross build")
# Without the sources no GTest target is made, and the tests are left out.
if(NOT EXISTS ${googletest_source_dir}/CMakeLists.txt)
  message(STATUS "No GoogleTest sources in ${googletest_source_dir} (Debian package googletest).")
  return()
endif()

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)  # keep it out of the release archive
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${googletest_source_dir} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# Its own warnings are not the project's to fix.
set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
