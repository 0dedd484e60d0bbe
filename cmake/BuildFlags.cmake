# Warnings and sanitizers as interface targets: every target of the project
# links them, nothing else picks them up.
add_library(tallowick_warnings INTERFACE)
if(MSVC)
  target_compile_options(tallowick_warnings INTERFACE /W4 /permissive- /utf-8)
else()
  target_compile_options(tallowick_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
endif()

add_library(tallowick_sanitizers INTERFACE)
if(TALLOWICK_SANITIZE)
  if(MSVC)
    target_compile_options(tallowick_sanitizers INTERFACE /fsanitize=address)
  else()
    set(_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(tallowick_sanitizers INTERFACE ${_san})
    target_link_options(tallowick_sanitizers INTERFACE ${_san})
  endif()
endif()

# The flags every target of the project takes.
add_library(tallowick_flags INTERFACE)
target_link_libraries(tallowick_flags INTERFACE tallowick_warnings tallowick_sanitizers)
