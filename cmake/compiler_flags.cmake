# Flags every target of the tree shares. Frame pointers are kept everywhere: the run-time
# error report walks the chain of frame records.
add_compile_options(-Wall -Wextra -Wpedantic -Werror -fno-omit-frame-pointer)

if(GRIDSMOOTH_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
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
  # A fixed image base keeps the addresses in the report the same on every run.
  add_link_options(-static -Wl,--disable-dynamicbase)
endif()
