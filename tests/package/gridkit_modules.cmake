# gridkit as installed in a folder of one's choosing: it loads libtiff and libspng with the
# modules of its TIFF and PNG code, from beside itself, only when a file of the format is read
# or written; without a module, a raw grid still smooths, and a file of its format fails with a
# message that names the module's file.
# Run as: cmake -DBUILD=... -DCONFIG=... -DFOLDER=... -DREADELF=... -P gridkit_modules.cmake
file(REMOVE_RECURSE "${FOLDER}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --config "${CONFIG}"
                        --prefix "${FOLDER}/prefix" --component Unspecified
                OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
set(gridkit "${FOLDER}/prefix/bin/gridkit")

execute_process(COMMAND ${READELF} -d -W "${gridkit}" OUTPUT_VARIABLE dynamic
                COMMAND_ERROR_IS_FATAL ANY)
if(dynamic MATCHES "NEEDED[^\n]*\\[(libtiff|libspng)[^]]*\\]")
  message(SEND_ERROR "gridkit loads ${CMAKE_MATCH_1} at every start:\n${dynamic}")
endif()

# run(EXPECTED_EXIT ARGUMENT...): gridkit in the folder, its standard error in `stderr`.
function(run expected)
  execute_process(COMMAND "${gridkit}" ${ARGN} WORKING_DIRECTORY "${FOLDER}"
                  RESULT_VARIABLE status ERROR_VARIABLE stderr OUTPUT_QUIET)
  if(NOT status EQUAL expected)
    message(SEND_ERROR "gridkit ${ARGN} exited ${status}, not ${expected}: ${stderr}")
  endif()
  set(stderr "${stderr}" PARENT_SCOPE)
endfunction()

run(0 make terrain --size 64x48 land.dat)
run(0 convert land.dat --size 64x48 land.tif)
run(0 convert land.tif land.png)
run(0 diff land.dat --size 64x48 land.png)

file(GLOB modules "${FOLDER}/prefix/lib*/gridkit/formats/gridkit-*.so"
     "${FOLDER}/prefix/lib*/*/gridkit/formats/gridkit-*.so")
list(LENGTH modules count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "the install holds ${count} modules, not 2: ${modules}")
endif()
file(REMOVE ${modules})
run(0 smooth land.dat --size 64x48 smoothed.dat)
foreach(format tiff png)
  string(SUBSTRING ${format} 0 3 extension)
  run(2 convert land.dat --size 64x48 again.${extension})
  if(NOT stderr MATCHES "gridkit-${format}\\.so")
    message(SEND_ERROR "without its module, writing ${format} says: ${stderr}")
  endif()
endforeach()
