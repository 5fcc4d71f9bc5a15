# Registers a GoogleTest program with CTest as one test per test suite: each suite runs in one
# process of the program (--gtest_filter=Suite.*), its tests one after the other in the order they
# are written. The sanitizer build of the program takes about a second to start; one process per
# suite instead of one per test saves most of that. The suites are listed from the built program
# after every link, so a new test or suite in any file is found without a CMake change.
#
# As a module: vindoro_add_test_suites(TARGET [EMULATOR cmd] [TIMEOUTS suite seconds...]
#                                      [PROPERTIES prop value...])
#   PROPERTIES are set on every suite; the timeout grows with the suite's number of tests, unless
#   TIMEOUTS names the suite with a timeout of its own (a suite whose tests run many processes).
# As a script (cmake -P, run after the link): lists the tests and writes the CTest file.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(VINDORO_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

  function(vindoro_add_test_suites target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "EMULATOR;TIMEOUTS;PROPERTIES")
    set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
    add_custom_command(TARGET ${target} POST_BUILD
      BYPRODUCTS "${base}.cmake"
      COMMAND "${CMAKE_COMMAND}"
              -D "PROGRAM=$<TARGET_FILE:${target}>"
              -D "EMULATOR=${arg_EMULATOR}"
              -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
              -D "PROPERTIES=${arg_PROPERTIES}"
              -D "TIMEOUTS=${arg_TIMEOUTS}"
              -D "OUT=${base}.cmake"
              -P "${VINDORO_TEST_SUITES_SCRIPT}"
      VERBATIM)
    file(WRITE "${base}_include.cmake"
      "if(EXISTS \"${base}.cmake\")\n"
      "  include(\"${base}.cmake\")\n"
      "else()\n"
      "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
  endfunction()
  return()
endif()

# --- Script mode.
# A hung test holds its whole suite: the allowance of one test (as when every test ran alone)
# plus a generous share for each further test, far above what a slow machine needs.
set(first_test_seconds 300)
set(further_test_seconds 30)

execute_process(
  COMMAND ${EMULATOR} "${PROGRAM}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKING_DIR}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${PROGRAM} failed (${rc}):\n${listing}\n${errors}")
endif()

# "Suite." (with "  # TypeParam = ..." for typed suites) starts a suite, "  Test" (with
# "  # GetParam() = ..." for value-parameterised ones) is one of its tests.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
    set(enabled_${suite} 0)
  elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)( +#.*)?$")
    set(test "${CMAKE_MATCH_1}")
    math(EXPR count_${suite} "${count_${suite}} + 1")
    if(NOT suite MATCHES "^DISABLED_" AND NOT test MATCHES "^DISABLED_")
      math(EXPR enabled_${suite} "${enabled_${suite}} + 1")
    endif()
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${PROGRAM} lists no tests:\n${listing}")
endif()

set(script "")
foreach(suite IN LISTS suites)
  set(enabled ${enabled_${suite}})
  set(cost ${enabled})
  if(enabled EQUAL 0)
    set(cost ${count_${suite}})  # listed as not run, like a disabled test
  endif()
  math(EXPR timeout "${first_test_seconds} + ${further_test_seconds} * (${cost} - 1)")
  list(FIND TIMEOUTS "${suite}" own)
  if(own GREATER -1)
    math(EXPR own "${own} + 1")
    list(GET TIMEOUTS ${own} timeout)
    # CTest starts the costliest tests first: a suite this long, started late by the count of its
    # tests, would run on alone at the end of a cold run, where no earlier times guide the order.
    math(EXPR cost "${timeout} / ${further_test_seconds}")
  endif()
  string(APPEND script
    "add_test([==[${suite}]==] ${EMULATOR} [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
    " TIMEOUT ${timeout} COST ${cost}")
  if(enabled EQUAL 0)
    string(APPEND script " DISABLED TRUE")
  endif()
  foreach(p IN LISTS PROPERTIES)
    string(APPEND script " [==[${p}]==]")
  endforeach()
  string(APPEND script ")\n")
endforeach()
file(WRITE "${OUT}" "${script}")
