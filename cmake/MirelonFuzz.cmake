# Coverage-guided fuzzing: every library is instrumented for libFuzzer and built with ASan and
# UBSan; the harnesses in tests/fuzz link the libFuzzer driver. Clang only.
set(MIRELON_FUZZ_EXTRA_FLAGS "" CACHE STRING "Further compile flags of the fuzz build")

if(MIRELON_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "MIRELON_FUZZ needs Clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(MIRELON_SANITIZE)
    message(FATAL_ERROR "MIRELON_FUZZ already builds with the sanitizers: leave MIRELON_SANITIZE off")
  endif()
  separate_arguments(mirelon_fuzz_extra UNIX_COMMAND "${MIRELON_FUZZ_EXTRA_FLAGS}")
  # Without the function-type check: with coroutines in templates it stops Clang's code generation
  # ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer ${mirelon_fuzz_extra})
  add_link_options(-fsanitize=address,undefined)
endif()
