# Read by ctest before it runs (the test folder's TEST_INCLUDE_FILES): lists the tests of
# TEST_EXECUTABLE and adds one ctest test per test suite, run in one process. Starting the
# sanitizer build of the tests costs about a second of processor time, paid once per suite rather
# than once per test. The suites of parameterised tests (their name holds a "/") are long ones,
# and keep one process per test so that they spread over the processors.
#
# Inputs: TEST_EXECUTABLE, TEST_WORKING_DIRECTORY, TEST_LIST_FILE (where the list is kept between
# runs of an unchanged executable), TEST_TIMEOUT (seconds for one test).

if(NOT EXISTS "${TEST_EXECUTABLE}")
    add_test(tolvenar_tests_NOT_BUILT "${TEST_EXECUTABLE}")
    return()
endif()

if(NOT EXISTS "${TEST_LIST_FILE}" OR "${TEST_EXECUTABLE}" IS_NEWER_THAN "${TEST_LIST_FILE}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(
        COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
        WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
        OUTPUT_VARIABLE listing
        ERROR_VARIABLE errors
        RESULT_VARIABLE result
        TIMEOUT 120)
    if(NOT result EQUAL 0)
        message(WARNING "Listing the tests failed (${result}): ${errors}")
        add_test(tolvenar_tests_NOT_LISTED "${TEST_EXECUTABLE}" --gtest_list_tests)
        return()
    endif()
    file(WRITE "${TEST_LIST_FILE}" "${listing}")
else()
    file(READ "${TEST_LIST_FILE}" listing)
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suite "")
set(count 0)
macro(tolvenar_flush_suite)
    if(NOT suite STREQUAL "" AND count GREATER 0 AND NOT suite MATCHES "/")
        add_test("${suite}" "${TEST_EXECUTABLE}" "--gtest_filter=${suite}.*")
        math(EXPR limit "${TEST_TIMEOUT} * ${count}")
        if(limit GREATER 900)
            set(limit 900)
        endif()
        set_tests_properties("${suite}" PROPERTIES
            WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
            TIMEOUT ${limit})
    endif()
endmacro()
foreach(line IN LISTS lines)
    # "Suite." or "Suite.  # TypeParam = ..."; a test is "  Name" or "  Name  # GetParam() = ...".
    string(REGEX REPLACE "  #.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
        # Read the match before the flush, whose own matching clears it.
        set(next "${CMAKE_MATCH_1}")
        tolvenar_flush_suite()
        set(suite "${next}")
        set(count 0)
    elseif(line MATCHES "^  (.+)$")
        set(name "${suite}.${CMAKE_MATCH_1}")
        math(EXPR count "${count} + 1")
        if(suite MATCHES "/")
            add_test("${name}" "${TEST_EXECUTABLE}" "--gtest_filter=${name}")
            set_tests_properties("${name}" PROPERTIES
                WORKING_DIRECTORY "${TEST_WORKING_DIRECTORY}"
                ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                TIMEOUT ${TEST_TIMEOUT})
        endif()
    endif()
endforeach()
tolvenar_flush_suite()
