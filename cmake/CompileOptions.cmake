# Options shared by every target of the project.
add_library(kelvra_options INTERFACE)
target_compile_options(kelvra_options INTERFACE -Wall -Wextra -Wpedantic -Werror)
if(KELVRA_SANITIZE)
  target_compile_options(kelvra_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(kelvra_options INTERFACE -fsanitize=address,undefined)
endif()
if(KELVRA_BUILD_FUZZ)
  # Coverage for libFuzzer in every library the targets link; the targets
  # themselves link libFuzzer's main.
  target_compile_options(kelvra_options INTERFACE -fsanitize=fuzzer-no-link)
endif()
