# The pieces a build can do without.  Each of KORVA_WINDOW, KORVA_TESTS and
# KORVA_BENCH is AUTO (built when its package is found), ON (the package is
# required) or OFF.  Configure names the Debian package of what is missing.

# korva_optional(OPTION RESULT PACKAGE DEBIAN-PACKAGE WHAT)
# Sets RESULT to ON or OFF, after find_package(PACKAGE) when wanted.
macro(korva_optional option result package debian what)
  set(${option} AUTO CACHE STRING "Build ${what}: AUTO (when ${package} is found), ON or OFF")
  set_property(CACHE ${option} PROPERTY STRINGS AUTO ON OFF)
  set(${result} OFF)
  if(${option} STREQUAL "AUTO")
    find_package(${package} QUIET)
    if(${package}_FOUND)
      set(${result} ON)
    else()
      message(STATUS "${package} not found, so ${what} will not be built (Debian package ${debian})")
    endif()
  elseif(${option})
    find_package(${package} QUIET)
    if(NOT ${package}_FOUND)
      message(FATAL_ERROR "${option}=${${option}} needs ${package} (Debian package ${debian})")
    endif()
    set(${result} ON)
  endif()
endmacro()

korva_optional(KORVA_WINDOW korva_window SDL2 libsdl2-dev "the window display")
korva_optional(KORVA_TESTS korva_tests GTest libgtest-dev "the tests")
korva_optional(KORVA_BENCH korva_bench benchmark libbenchmark-dev "the benchmarks")

find_package(PNG QUIET)
if(NOT PNG_FOUND)
  message(FATAL_ERROR "libpng not found (Debian package libpng-dev)")
endif()

# The NEC engine the tests run every designer deck through.
find_program(KORVA_NEC2C nec2c)
if(NOT KORVA_NEC2C AND korva_tests)
  message(WARNING "nec2c not found (Debian package nec2c): the tests that run NEC decks "
                  "through it will fail")
endif()
