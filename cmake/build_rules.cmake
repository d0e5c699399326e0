# Rules that more than one folder of the tree follows.

# Links an executable the way the tool is linked: static, so every frame of a report lies in
# one image at a fixed offset. On win32 the image is the tool alone: it starts at the tool's own
# entry and links no C run-time, only kernel32 for the calls it makes and libgcc for what the
# compiler calls on its own (the processor's features, 64-bit division); with no C++ run-time
# there is no exception to unwind, so its own sources have none. Its header says what it
# needs: every call it imports exists since Windows 4.0 (NT 4.0 and 95), and an image loaded at
# its fixed base has no use for relocations.
function(gridsmooth_link_as_tool target)
  if(WIN32)
    target_link_options(${target} PRIVATE
      -nostdlib -Wl,--entry=_gridsmooth_entry -Wl,--disable-reloc-section
      -Wl,--major-os-version=4,--minor-os-version=0
      -Wl,--major-subsystem-version=4,--minor-subsystem-version=0)
    target_link_libraries(${target} PRIVATE kernel32 gcc)
    target_compile_options(${target} PRIVATE -fno-exceptions)
  elseif(NOT GRIDSMOOTH_SANITIZE)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
