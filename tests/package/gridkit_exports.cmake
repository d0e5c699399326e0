# gridkit shares the C++ library that libtiff loads, one run-time in the process, and exports
# no function but the operators new and delete of its large blocks, which the libraries' code
# must call too (its data exports are the copies of the libraries' objects that its code
# addresses directly).
# Run as: cmake -DREADELF=... -DPROGRAM=... -P gridkit_exports.cmake
execute_process(COMMAND ${READELF} -d -W "${PROGRAM}" OUTPUT_VARIABLE dynamic
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT dynamic MATCHES "NEEDED[^\n]*\\[libstdc\\+\\+\\.so\\.6\\]")
  message(SEND_ERROR "gridkit does not load the shared C++ library:\n${dynamic}")
endif()

execute_process(COMMAND ${READELF} --dyn-syms -W "${PROGRAM}" OUTPUT_VARIABLE symbols
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "FUNC +(GLOBAL|WEAK) +DEFAULT +[0-9]+ +[^\n]+" exported "${symbols}")
list(FILTER exported EXCLUDE REGEX " _Z(n[wa]|d[la])[^ ]*$")
if(exported)
  list(LENGTH exported count)
  list(JOIN exported "\n" listed)
  message(SEND_ERROR "gridkit exports ${count} functions it need not:\n${listed}")
endif()
