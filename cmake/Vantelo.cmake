# vantelo_room(<name> DIR <folder> [QT <modules>] [DEPS <rooms>] [LIBS <targets>])
#
# One static library <name> for the logic files at the top of <folder>, and,
# when <folder>/ui holds sources, one library <name>_ui for its widgets that
# links <name>, the ui libraries of the rooms it depends on, and Qt Widgets.
# Logic libraries never see QtWidgets, QtCharts or QtPrintSupport; the ui
# libraries reach charts and printing through the chart and print modules
# (src/modules).
# Sources are found by glob so that a new file needs no edit here.
set(VANTELO_ROOMS "" CACHE INTERNAL "")

# vantelo_precompile(<target> logic|ui|test)
# With VANTELO_PCH (the test build), <target> compiles the heavy, stable
# headers of its kind once into a precompiled header of its own
# (cmake/pch/VanteloPch*.h): a logic library the standard library and Qt
# Core (Network, Sql where it links them, never a widget module), a ui/
# library Qt Gui and Widgets besides, a test Qt Test and GoogleTest besides.
# Each target builds its own, with its own Qt module macros, as GCC ignores
# a precompiled header made under other macros. A target of fewer than three
# sources builds none: the header would cost more than it saves.
function(vantelo_precompile target kind)
    if(NOT VANTELO_PCH)
        return()
    endif()
    get_target_property(srcs ${target} SOURCES)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    list(LENGTH srcs count)
    if(count LESS 3)
        return()
    endif()
    if(kind STREQUAL "logic")
        set(header VanteloPchLogic.h)
    elseif(kind STREQUAL "ui")
        set(header VanteloPchUi.h)
    else()
        set(header VanteloPchTest.h)
    endif()
    target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch/${header})
endfunction()

# vantelo_test_code(<target>...)
# Marks executables whose sources are test code: with VANTELO_QUICK_TEST_CODE
# they compile with -Og (after the build type's -O2, so it wins).
function(vantelo_test_code)
    if(NOT VANTELO_QUICK_TEST_CODE)
        return()
    endif()
    foreach(target ${ARGN})
        target_compile_options(${target} PRIVATE -Og)
    endforeach()
endfunction()

function(vantelo_room name)
    cmake_parse_arguments(R "" "DIR" "QT;DEPS;LIBS" ${ARGN})
    set(dir ${CMAKE_SOURCE_DIR}/${R_DIR})
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
    if(NOT srcs)
        # An empty room still gives a target so that dependants link.
        set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${dir} ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    set(qtlibs Qt6::Core)
    foreach(m ${R_QT})
        list(APPEND qtlibs Qt6::${m})
    endforeach()
    target_link_libraries(${name} PUBLIC ${qtlibs} ${R_DEPS} ${R_LIBS})
    vantelo_precompile(${name} logic)

    file(GLOB uisrcs CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h)
    list(FILTER uisrcs EXCLUDE REGEX "/main\\.cpp$")
    if(uisrcs)
        add_library(${name}_ui STATIC ${uisrcs})
        target_include_directories(${name}_ui PUBLIC ${dir}/ui)
        set(uideps "")
        foreach(d ${R_DEPS})
            if(TARGET ${d}_ui)
                list(APPEND uideps ${d}_ui)
            endif()
        endforeach()
        target_link_libraries(${name}_ui PUBLIC ${name} ${uideps} Qt6::Widgets)
        vantelo_precompile(${name}_ui ui)
    endif()
    set(VANTELO_ROOMS ${VANTELO_ROOMS} ${name} CACHE INTERNAL "")
endfunction()

# vantelo_test_folder(<name> LIBS <targets> [FIXTURES <fixtures>] [ENVIRONMENT <var=value>...])
# One GoogleTest executable test_<name> of every .cpp in the current folder,
# registered with CTest. Widget tests run on the offscreen platform; every
# test requires the real-home check (tests/CMakeLists.txt) and carries the
# name as its label.
#
# Regional tests: the tests of a source file that holds the line
#     // ctest-label: regional
# also carry the label "regional", and only those run again under German and
# US settings (scripts/test.sh). A marked file may also hold lines
#     // ctest-regional-skip: <text>
# whose tests with <text> in their name are left out of those reruns (the
# PostgreSQL twins of tests whose regional text our code makes alike for
# either engine, and the long enumerations that switch the regional settings
# and zones within the test). A test reads or writes regional text when
# what it types, shows or stores depends on the user's regional settings
# (numbers, dates, times, zones, locale names); the test regional_tests_marked
# (tests/support/regional-rule.sh) fails for a source file that shows signs of
# it without the line.
#
# FIXTURES: CTest fixtures every test of the executable requires besides the
# real-home check (a server the run shares); ENVIRONMENT: variables set for
# every test besides the offscreen platform.
#
# SWEPT: regular expressions of GoogleTest names (SWEPT_BUT: those of the
# names among them that stay out) whose tests the folder runs in entries of
# its own, labelled "swept", with SWEPT_ENVIRONMENT besides the rest (the
# shell's command holds with freed blocks filled): they stay out of the plain
# batches, so that the C run runs each once, in that form; alone, they run
# with SWEPT_ENVIRONMENT too. batches_cover_every_test reads the swept
# entries' filters back.
function(vantelo_test_folder name)
    cmake_parse_arguments(T "" "" "LIBS;FIXTURES;ENVIRONMENT;SUBDIRS;SWEPT;SWEPT_BUT;SWEPT_ENVIRONMENT" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    # A subfolder named in SUBDIRS holds tests of the same executable, kept
    # apart by concern (tests/editors/fidelity/).
    foreach(sub ${T_SUBDIRS})
        file(GLOB subSrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h)
        list(APPEND srcs ${subSrcs})
    endforeach()
    if(NOT srcs)
        return()
    endif()
    add_executable(test_${name} ${srcs})
    target_link_libraries(test_${name} PRIVATE ${T_LIBS} testsupport GTest::gtest GTest::gmock)
    vantelo_precompile(test_${name} test)
    vantelo_test_code(test_${name})
    if(VANTELO_UNITY_BUILD)
        # A test source reads GoogleTest, Qt Test and the widgets' headers,
        # which take most of its compile time alone: the test executables
        # take their sources forty to a batch, so that even the largest
        # folders make two batches or one. Measured on this tree (no cache),
        # the six executables of more than sixteen sources took a fifth less
        # processor time to compile (some 125 s of a core) than in batches
        # of sixteen.
        set_target_properties(test_${name} PROPERTIES UNITY_BUILD_BATCH_SIZE 40)
    endif()
    # Listing the tests of a big executable takes longer than CMake's 5 s on
    # a loaded machine or in the sanitized build.
    gtest_discover_tests(test_${name}
        DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${VANTELO_TEST_TIMEOUT} FIXTURES_REQUIRED VANTELO_REAL_HOME
                   LABELS ${name})
    set(regional "")
    set(regionalSkip "")
    foreach(src ${srcs})
        if(src MATCHES "\\.cpp$")
            file(STRINGS ${src} marked REGEX "^// ctest-label: regional$")
            if(marked)
                list(APPEND regional ${src})
                file(STRINGS ${src} skips REGEX "^// ctest-regional-skip: ")
                get_filename_component(srcName ${src} NAME)
                foreach(skip ${skips})
                    string(REPLACE "// ctest-regional-skip: " "" skip "${skip}")
                    list(APPEND regionalSkip "${srcName}|${skip}")
                endforeach()
            endif()
        endif()
    endforeach()
    # Run at CTest's start after the discovery above: labels the tests of the
    # marked files (the executable names each test's file in list order).
    set(labeller ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_regional.cmake)
    file(GENERATE OUTPUT ${labeller} CONTENT
"set(exe [==[$<TARGET_FILE:test_${name}>]==])
set(regional [==[${regional}]==])
set(regionalSkip [==[${regionalSkip}]==])
set(label [==[${name}]==])
set(costs [==[${CMAKE_SOURCE_DIR}/tests/test-costs.txt]==])
set(fixtures [==[VANTELO_REAL_HOME;${T_FIXTURES}]==])
set(environment [==[QT_QPA_PLATFORM=offscreen;${T_ENVIRONMENT}]==])
set(swept [==[${T_SWEPT}]==])
set(sweptBut [==[${T_SWEPT_BUT}]==])
set(sweptEnvironment [==[${T_SWEPT_ENVIRONMENT}]==])
set(tests \${test_${name}_TESTS})
include([==[${CMAKE_SOURCE_DIR}/cmake/LabelRegionalTests.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labeller})
endfunction()

# vantelo_test_costs(): gives the tests registered so far in the current
# folder that tests/test-costs.txt lists their cost (CTest's COST), so that
# a fresh build starts the slow ones first (scripts/test-costs.py). The
# GoogleTest tests get theirs with their batches (cmake/LabelRegionalTests.cmake).
function(vantelo_test_costs)
    file(STRINGS ${CMAKE_SOURCE_DIR}/tests/test-costs.txt lines REGEX "^[0-9]")
    foreach(line IN LISTS lines)
        string(REGEX MATCH "^([0-9.]+) (.*)$" _ "${line}")
        if(TEST "${CMAKE_MATCH_2}")
            set_tests_properties("${CMAKE_MATCH_2}" PROPERTIES COST "${CMAKE_MATCH_1}")
        endif()
    endforeach()
endfunction()
