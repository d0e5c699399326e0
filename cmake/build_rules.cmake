# Rules that more than one folder of the tree follows.

# The native process entry, the fault handler's register names and the floating-point reset are
# written for x86-64, and the smoothing pass has an AVX2 kernel there.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(GRIDSMOOTH_X86_64 ON)
else()
  set(GRIDSMOOTH_X86_64 OFF)
endif()

# Links an executable the way the tool is linked: static, so every frame of a report lies in
# one image at a fixed offset.
function(gridsmooth_link_as_tool target)
  if(NOT WIN32 AND NOT GRIDSMOOTH_SANITIZE)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
