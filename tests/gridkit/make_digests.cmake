# Each kind of `gridkit make` gives the same bytes on every host and build: their SHA-256 is
# pinned here; a kind's arguments are separated by "|". Run as:
#   cmake -DGRIDKIT=... -DFOLDER=... -P make_digests.cmake
set(kinds
  "zeros" 5647f05ec18958947d32874eeb788fa396a05d0bab7c1b71f112ceb7e9b31eee
  "constant|-1234" da10084347b58f7ea73d4817372b28f00da1dbb61dabcfda5f49d5b9492ac158
  "impulse|1023|0|32767" bd0c57609537c9cc792073a3a9298fb3722f096a91dcb3807b82219ce7b2c48d
  "checkerboard|-32768|32767" 8b5887ad6e10acb804cf739ee62ead787a004a1ae04aa99fa99cc70ae934a3e6
  "ramp" da66632a51dd5c5b3bb7b1ed3c789ac6bf10751046f608a2ed227b48cd78cf45
  "noise|--seed|42" 8bd771c70b6ca603e38e8e051a5bdf2663ba68e512a60223ef6f9c9afc9bf5ee
  "terrain|--seed|42" 6f317112ee76e967833af52da195486365e12bcfcaf753c8a6a051b4a9d9b7ca
  "terrain|--seed|42|--noise|3000" 062718615a5515212bf853ee05e88dbea6238b774b5e4f68d32300a0621dc98b
)
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
set(grid "${FOLDER}/made.dat")
set(failures 0)
list(LENGTH kinds length)
math(EXPR last "${length} - 1")
foreach(index RANGE 0 ${last} 2)
  list(GET kinds ${index} kind)
  math(EXPR digest_index "${index} + 1")
  list(GET kinds ${digest_index} pinned)
  string(REPLACE "|" ";" arguments "${kind}")
  execute_process(COMMAND "${GRIDKIT}" make ${arguments} "${grid}" RESULT_VARIABLE status)
  file(SHA256 "${grid}" digest)
  if(NOT status EQUAL 0 OR NOT digest STREQUAL pinned)
    message(SEND_ERROR "make ${kind}: exit ${status}, SHA-256 ${digest}, pinned ${pinned}")
  endif()
endforeach()
file(REMOVE_RECURSE "${FOLDER}")
