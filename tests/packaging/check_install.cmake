# Installs the build into a scratch prefix and checks that the program, its manual page and
# the manual land where a packager expects them, and that the installed program runs.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()
foreach(path bin/varnostelk share/man/man1/varnostelk.1 share/doc/varnostelk/README.md
             share/doc/varnostelk/zone-file.md)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "cmake --install did not install ${path}:\n${output}")
  endif()
endforeach()
execute_process(COMMAND "${PREFIX}/bin/varnostelk" --version
                RESULT_VARIABLE status OUTPUT_VARIABLE version)
if(NOT status EQUAL 0 OR NOT version MATCHES "^varnostelk [0-9]")
  message(FATAL_ERROR "the installed program does not run: status ${status}, ${version}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
