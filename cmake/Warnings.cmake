# Shared compile settings: warnings everywhere, sanitizers in the asan preset.
function(tt_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(TT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A libFuzzer build instruments every library a fuzz target links, not only
# the target's own source, so coverage guides the search through the readers.
# Undefined behaviour stops the run, so the fuzzer keeps it as a crash.
if(TT_LIBFUZZER AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(TT_SANITIZE)
  # A float converted to an int it does not fit is undefined too, but not in
  # GCC's undefined group: named on its own, it stops the test at once.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# Adds each listed subfolder that has a CMakeLists.txt, so folders can grow
# independently without editing their parent.
function(tt_add_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# ThreadSanitizer checks that what claims to be safe from any thread is.
if(TT_TSAN)
  if(TT_SANITIZE OR TT_LIBFUZZER)
    message(FATAL_ERROR "TT_TSAN cannot be combined with TT_SANITIZE or TT_LIBFUZZER")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
