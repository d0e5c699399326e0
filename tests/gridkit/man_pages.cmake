# The man pages render without warnings, and gridkit's names every subcommand its --help lists.
# Run as: cmake -DGRIDKIT=... -DDOCS=... -DMAN=... -P man_pages.cmake
set(ENV{MANWIDTH} 80)
foreach(page gridsmooth.1 gridkit.1)
  execute_process(COMMAND ${MAN} --warnings -l "${DOCS}/${page}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(SEND_ERROR "man -l ${page}: exit ${status}\n${warnings}")
  endif()
  set(rendered_${page} "${text}")
endforeach()

execute_process(COMMAND "${GRIDKIT}" --help OUTPUT_VARIABLE help)
string(REGEX REPLACE ".*Subcommands:\n" "" listed "${help}")
string(REGEX MATCHALL "\n?  [a-z]+ " subcommands "${listed}")
if(subcommands STREQUAL "")
  message(SEND_ERROR "no subcommands found in gridkit --help:\n${help}")
endif()
foreach(entry ${subcommands})
  string(STRIP "${entry}" subcommand)
  if(NOT rendered_gridkit.1 MATCHES "\n       ${subcommand} ")
    message(SEND_ERROR "gridkit.1 does not describe the subcommand ${subcommand}")
  endif()
endforeach()

# gridsmooth.1's EXIT STATUS gives every code of the README's table of exit codes.
file(STRINGS "${DOCS}/../README.md" readme_rows REGEX "^\\| [0-9][0-9, to]* \\|")
string(REGEX REPLACE ".*\n(EXIT STATUS\n.*)\n[A-Z][A-Z ]+\n.*" "\\1" exit_status
       "${rendered_gridsmooth.1}")
foreach(row IN LISTS readme_rows)
  string(REGEX REPLACE "^\\| ([^|]*[^ |]) +\\|.*" "\\1" codes "${row}")
  if(NOT exit_status MATCHES "\n       ${codes}( |\n)")
    message(SEND_ERROR "gridsmooth.1's EXIT STATUS lacks ${codes}")
  endif()
endforeach()
if(NOT readme_rows)
  message(SEND_ERROR "no table of exit codes in the README")
endif()
