# Rules that more than one folder of the tree follows.

# Links an executable the way the tool is linked: static, so every frame of a report lies in
# one image at a fixed offset.
function(gridsmooth_link_as_tool target)
  if(NOT WIN32 AND NOT GRIDSMOOTH_SANITIZE)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
