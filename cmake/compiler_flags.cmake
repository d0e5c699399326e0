# Flags every target of the tree shares. Frame pointers are kept everywhere: the run-time
# error report walks the chain of frame records. Warnings become errors only where developers
# build (the presets set CMAKE_COMPILE_WARNING_AS_ERROR), never for someone who builds the tree.
# The inline functions a program instantiates stay its own: otherwise a program that loads the
# shared C++ library exports every one the library also defines.
add_compile_options(-Wall -Wextra -Wpedantic -fno-omit-frame-pointer -fvisibility-inlines-hidden)

# Reproducible: the debug info and __FILE__ name files relative to the tree, not the folders
# it was built in, so two builds of one commit in two folders give the same bytes (and the
# same build id, which is a digest of them), and every source resolves from the tree's root.
# The compiler runs in the build folder (Ninja) or in the target's own folder of it (Makefiles):
# either is the "." the names are relative to. The build folder may lie inside the source tree:
# its maps come last, and the last map that matches wins. A link-time optimisation compiles
# again when it links, in the same folder, so it takes the same maps.
set(prefix_maps -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                -ffile-prefix-map=${PROJECT_BINARY_DIR}=.
                -ffile-prefix-map=$<TARGET_PROPERTY:BINARY_DIR>=.)
add_compile_options(${prefix_maps})
add_link_options("$<$<BOOL:$<TARGET_PROPERTY:INTERPROCEDURAL_OPTIMIZATION>>:${prefix_maps}>")

if(GRIDSMOOTH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 takes the strings its own library joins, once inlined at -O3, for overlapping copies
  # (-Wrestrict on "a" + std::string), a false finding that GCC 13 no longer makes.
  add_compile_options(-Wno-restrict)
endif()

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # `gnu::noipa`, which keeps GCC from merging the error checks, means nothing to clang.
  add_compile_options(-Wno-unknown-attributes)
endif()

if(GRIDSMOOTH_FUZZ)
  # Coverage for libFuzzer in every library; only the fuzzers link its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(WIN32)
  # A fixed image base keeps the addresses in the report the same on every run; no link time
  # in the header keeps two links of the same objects the same. No stack protector here: the
  # Windows executable links no C run-time that would provide one.
  add_link_options(-static -Wl,--disable-dynamicbase -Wl,--no-insert-timestamp)
else()
  # Hardening, as the base system's own packages have it: canaries in functions with arrays or
  # addresses taken, relocations read-only after start-up, and the control-flow protection
  # (IBT and shadow stacks) where the processor and the system have it.
  add_compile_options(-fstack-protector-strong -fcf-protection=full -fstack-clash-protection)
  add_link_options(-Wl,-z,relro,-z,now -Wl,--build-id=sha1)
  # The C library's checked calls where a buffer's size is known. They need optimisation, and
  # the sanitizers check the same on their own; a builder's own level of it is kept.
  if(NOT GRIDSMOOTH_SANITIZE AND NOT CMAKE_CXX_FLAGS MATCHES "_FORTIFY_SOURCE")
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
endif()
