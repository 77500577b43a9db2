# Included by CTest after a test executable's discovery (vantelo_test_folder):
# gives the tests of the regional source files the label "regional" beside
# the executable's own, and the fixtures and environment of the folder to
# every test. Expects exe (the test executable), regional (its
# marked source files), label (its own label) and tests (the discovered test
# names, in the order the executable lists them), fixtures and environment.
#
# The regional tests also run again in batches: each batch one process of
# the executable running up to kRegionalBatch of them in list order, with
# the label "regional_batch" (and not "regional"), which scripts/test.sh runs
# under German and US settings. A test's own process costs a quarter of a
# second of a core to load the program's libraries, some four fifths of what
# most of these tests cost; three thousand reruns in processes of their own
# took six minutes of a two-core run. The C run runs every test alone.
set(kRegionalBatch 16)
macro(vantelo_regional_batches)
    list(LENGTH marked markedCount)
    set(batch "")
    set(batchNumber 0)
    set(batchIndex 0)
    foreach(test IN LISTS marked)
        list(APPEND batch "${test}")
        math(EXPR batchIndex "${batchIndex} + 1")
        list(LENGTH batch batchCount)
        if(batchCount EQUAL kRegionalBatch OR batchIndex EQUAL markedCount)
            list(JOIN batch ":" filter)
            set(batchName "${label}_regional_batch_${batchNumber}")
            add_test("${batchName}" "${exe}" "--gtest_filter=${filter}")
            set_tests_properties("${batchName}" PROPERTIES LABELS "${label};regional_batch"
                                 FIXTURES_REQUIRED "${fixtures}" ENVIRONMENT "${environment}" TIMEOUT 1800)
            math(EXPR batchNumber "${batchNumber} + 1")
            set(batch "")
        endif()
    endforeach()
endmacro()
if(NOT fixtures STREQUAL "VANTELO_REAL_HOME;" OR NOT environment STREQUAL "QT_QPA_PLATFORM=offscreen;")
    foreach(test IN LISTS tests)
        set_tests_properties("${test}" PROPERTIES FIXTURES_REQUIRED "${fixtures}" ENVIRONMENT "${environment}")
    endforeach()
endif()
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
        set_tests_properties("${test}" PROPERTIES LABELS "${label};regional")
    endforeach()
    set(marked "${tests}")
    vantelo_regional_batches()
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
    if(name IN_LIST names)
        list(GET tests ${i} test)
        set_tests_properties("${test}" PROPERTIES LABELS "${label};regional")
        list(APPEND marked "${test}")
    endif()
endforeach()
vantelo_regional_batches()
cmake_policy(POP)
