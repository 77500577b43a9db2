# Included by CTest after a test executable's discovery (vantelo_test_folder):
# gives the tests of the regional source files the label "regional" beside
# the executable's own, and the fixtures and environment of the folder to
# every test. Expects exe (the test executable), regional (its
# marked source files), label (its own label) and tests (the discovered test
# names, in the order the executable lists them), fixtures and environment.
#
# Every test also runs in batches: each batch one process of the executable
# running up to kBatch tests in list order. A test's own process costs a
# fifth to a quarter of a second of a core to load the program's libraries,
# more than many of these tests cost; on two cores the C run of some 2,400
# tests spent about five minutes on it. The batches carry the label "batch",
# the tests themselves "alone": scripts/test.sh runs the batches in the C run
# (VANTELO_ALONE=1 runs each test alone instead), and `ctest -R <name>` still
# finds a single test.
#
# A folder's swept tests (vantelo_test_folder's SWEPT) stay out of these
# batches: the folder runs them in entries of its own, labelled "swept".
#
# The regional tests also run again in batches of their own, with the label
# "regional_batch" (and not "regional"), which scripts/test.sh runs under
# German and US settings.
set(kBatch 16)
# The GoogleTest name of a CTest test: discovery appends the value of a
# parameterised test ("  # GetParam() = ..."), which a filter must not hold
# (its "-" would start the filter's negative patterns).
function(vantelo_gtest_name test out)
    string(REGEX REPLACE "  # GetParam\\(\\) = .*$" "" name "${test}")
    set(${out} "${name}" PARENT_SCOPE)
endfunction()
# The costs of the slow tests (tests/test-costs.txt, scripts/test-costs.py):
# a test's is in the variable vantelo_cost_<MD5 of its name>.
if(EXISTS "${costs}")
    file(STRINGS "${costs}" costLines REGEX "^[0-9]")
    foreach(line IN LISTS costLines)
        string(REGEX MATCH "^([0-9.]+) (.*)$" _ "${line}")
        string(MD5 key "${CMAKE_MATCH_2}")
        set("vantelo_cost_${key}" "${CMAKE_MATCH_1}")
    endforeach()
endif()
# Seconds of listed cost a batch takes at most: a slower test runs alone.
set(kBatchCost 20)
# vantelo_batches(<list of tests> <name prefix> <labels>): the tests in list
# order, up to kBatch (and kBatchCost seconds) a process; each batch's COST
# is what its tests cost, so that CTest starts the slow ones first.
macro(vantelo_batches batchTests prefix batchLabels)
    set(batch "")
    set(batchCost 0)
    set(batchNumber 0)
    foreach(test IN LISTS ${batchTests} ITEMS "(end)")
        set(name "")
        set(cost 0.2)
        if(NOT test STREQUAL "(end)")
            vantelo_gtest_name("${test}" name)
            string(MD5 key "${name}")
            if(DEFINED "vantelo_cost_${key}")
                set(cost "${vantelo_cost_${key}}")
            endif()
        endif()
        list(LENGTH batch batchCount)
        # Closes the batch before a test that would take it past its cost.
        vantelo_add_seconds("${batchCost}" "${cost}" withTest)
        if(batchCount GREATER 0 AND (name STREQUAL "" OR batchCount EQUAL kBatch OR withTest GREATER kBatchCost))
            list(JOIN batch ":" filter)
            add_test("${prefix}${batchNumber}" "${exe}" "--gtest_filter=${filter}")
            set_tests_properties("${prefix}${batchNumber}" PROPERTIES LABELS "${batchLabels}" COST "${batchCost}"
                                 FIXTURES_REQUIRED "${fixtures}" ENVIRONMENT "${environment}" TIMEOUT 1800)
            math(EXPR batchNumber "${batchNumber} + 1")
            set(batch "")
            set(batchCost 0)
        endif()
        if(NOT name STREQUAL "")
            list(APPEND batch "${name}")
            vantelo_add_seconds("${batchCost}" "${cost}" batchCost)
        endif()
    endforeach()
endmacro()
# Adds two costs in seconds with a tenth's precision (CMake's arithmetic is
# whole numbers).
function(vantelo_add_seconds a b out)
    foreach(v a b)
        if(NOT "${${v}}" MATCHES "\\.")
            set(${v} "${${v}}.0")
        endif()
        string(REGEX MATCH "^([0-9]*)\\.([0-9])" _ "${${v}}")
        set(${v}_tenths "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
        if("${${v}_tenths}" STREQUAL "")
            set(${v}_tenths 0)
        endif()
    endforeach()
    math(EXPR sum "${a_tenths} + ${b_tenths}")
    math(EXPR whole "${sum} / 10")
    math(EXPR tenth "${sum} % 10")
    set(${out} "${whole}.${tenth}" PARENT_SCOPE)
endfunction()
# The swept tests (swept, sweptBut: regular expressions of their GoogleTest
# names) run in the folder's own entries with sweptEnvironment, not in the
# plain batches; alone they run with it too.
set(plain "")
foreach(test IN LISTS tests)
    vantelo_gtest_name("${test}" name)
    set(isSwept FALSE)
    foreach(pattern IN LISTS swept)
        if(name MATCHES "${pattern}")
            set(isSwept TRUE)
        endif()
    endforeach()
    foreach(pattern IN LISTS sweptBut)
        if(name MATCHES "${pattern}")
            set(isSwept FALSE)
        endif()
    endforeach()
    if(isSwept)
        set_tests_properties("${test}" PROPERTIES LABELS "${label};alone" FIXTURES_REQUIRED "${fixtures}"
                             ENVIRONMENT "${environment};${sweptEnvironment}")
    else()
        set_tests_properties("${test}" PROPERTIES LABELS "${label};alone" FIXTURES_REQUIRED "${fixtures}"
                             ENVIRONMENT "${environment}")
        list(APPEND plain "${test}")
    endif()
endforeach()
vantelo_batches(plain "${label}_batch_" "${label};batch")
cmake_policy(PUSH)
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
if(NOT regional OR NOT EXISTS "${exe}")
    cmake_policy(POP)
    return()
endif()
set(listing "${exe}.files")
if(NOT EXISTS "${listing}" OR "${exe}" IS_NEWER_THAN "${listing}")
    execute_process(COMMAND "${exe}" --vantelo_list_test_files
                    OUTPUT_FILE "${listing}.new" RESULT_VARIABLE result TIMEOUT 120)
    if(NOT result EQUAL 0)
        message(WARNING "${exe} --vantelo_list_test_files failed (${result}): every test of it is regional")
        file(REMOVE "${listing}.new")
    else()
        file(RENAME "${listing}.new" "${listing}")
    endif()
endif()
set(files "")
if(EXISTS "${listing}")
    file(STRINGS "${listing}" files)
endif()
list(LENGTH files fileCount)
list(LENGTH tests testCount)
if(NOT fileCount EQUAL testCount)
    # A name CTest cannot list (brackets) breaks the pairing: rather run
    # every test of the executable in every locale than drop one.
    message(WARNING "${exe}: ${testCount} tests but ${fileCount} files listed: every test of it is regional")
    foreach(test IN LISTS tests)
        set_tests_properties("${test}" PROPERTIES LABELS "${label};regional;alone")
    endforeach()
    set(marked "${tests}")
    vantelo_batches(marked "${label}_regional_batch_" "${label};regional_batch")
    cmake_policy(POP)
    return()
endif()
# Compared by file name: the compiler may have been given a relative path.
set(names "")
foreach(file IN LISTS regional)
    get_filename_component(name "${file}" NAME)
    list(APPEND names "${name}")
endforeach()
math(EXPR last "${testCount} - 1")
if(last LESS 0)
    cmake_policy(POP)
    return()
endif()
set(marked "")
foreach(i RANGE ${last})
    list(GET files ${i} file)
    get_filename_component(name "${file}" NAME)
    list(GET tests ${i} test)
    set(skipped FALSE)
    foreach(skip IN LISTS regionalSkip)
        string(REGEX MATCH "^([^|]*)\\|(.*)$" _ "${skip}")
        if(name STREQUAL CMAKE_MATCH_1)
            string(FIND "${test}" "${CMAKE_MATCH_2}" at)
            if(at GREATER -1)
                set(skipped TRUE)
            endif()
        endif()
    endforeach()
    if(name IN_LIST names AND NOT skipped)
        set_tests_properties("${test}" PROPERTIES LABELS "${label};regional;alone")
        list(APPEND marked "${test}")
    endif()
endforeach()
vantelo_batches(marked "${label}_regional_batch_" "${label};regional_batch")
cmake_policy(POP)
