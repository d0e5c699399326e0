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
