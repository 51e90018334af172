# The compiler warnings of every target the project builds, in one place.
# They are always shown; PEBBIX_WERROR makes them errors, which the project's
# own checks ask for (tools/test.sh) and a user's or packager's build does
# not, since another compiler may well find a warning where nothing is wrong.
option(PEBBIX_WERROR "Treat compiler warnings as errors" OFF)

# pebbix_warnings(target [PARTIAL_INITIALIZERS]): the project's warnings on
# target. PARTIAL_INITIALIZERS is for the tests and benchmarks, whose
# designated initializers leave the other fields at their defaults on purpose.
function(pebbix_warnings target)
  cmake_parse_arguments(PARSE_ARGV 1 arg PARTIAL_INITIALIZERS "" "")
  set(flags -Wall -Wextra)
  if(arg_PARTIAL_INITIALIZERS)
    list(APPEND flags -Wno-missing-field-initializers)
  endif()
  # GCC's flow analysis gives false maybe-uninitialized alarms on instrumented
  # code (std::regex, std::function); the plain build keeps the warning.
  if(PEBBIX_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    list(APPEND flags -Wno-maybe-uninitialized)
  endif()
  if(PEBBIX_WERROR)
    list(APPEND flags -Werror)
  endif()
  target_compile_options(${target} PRIVATE ${flags})
endfunction()
