# Sanitized builds: every object of ours carries AddressSanitizer and UndefinedBehaviorSanitizer,
# and any finding ends the process, so a test or a fuzz target that meets one fails.
if(QUILLARY_FUZZ)
  set(QUILLARY_SANITIZE ON)
endif()
if(NOT QUILLARY_SANITIZE)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "QUILLARY_SANITIZE and QUILLARY_FUZZ need clang (CXX=clang++)")
endif()

set(QUILLARY_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(${QUILLARY_SANITIZER_FLAGS})
add_link_options(${QUILLARY_SANITIZER_FLAGS})
# The fuzz targets steer by coverage of the code they link, so all of it is instrumented; the
# tests built beside them run the same objects.
if(QUILLARY_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
