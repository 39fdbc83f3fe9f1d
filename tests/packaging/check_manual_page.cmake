# Renders the manual page with man and fails on any warning of the formatter; skipped where
# man is not installed.
#   cmake -DPAGE=.../varnostelk.1 -P check_manual_page.cmake
find_program(MAN man)
if(NOT MAN)
  message("SKIPPED: man is not installed")
  return()
endif()
set(ENV{MANWIDTH} 80)
execute_process(COMMAND "${MAN}" --warnings -l "${PAGE}"
                RESULT_VARIABLE status OUTPUT_VARIABLE page ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "man -l ${PAGE} failed (${status}):\n${warnings}")
endif()
foreach(heading NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO")
  if(NOT page MATCHES "\n${heading}\n")
    message(FATAL_ERROR "the manual page has no ${heading} section:\n${page}")
  endif()
endforeach()
