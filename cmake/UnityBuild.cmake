# With VANTELO_UNITY_BUILD each target's sources are compiled in batches of
# eight (a test folder's executable's in batches of forty, set in
# vantelo_test_folder): a batch reads the Qt, standard and GoogleTest
# headers and generates their templates once, which takes a fifth of the
# time of compiling its files one by one. The files listed in
# cmake/unity-own-units.txt are compiled on their own: each defines
# file-local names (tables, helpers, fixtures) that a neighbour in its target
# defines too. A file that fails only in the batched build belongs on the
# list.
if(NOT VANTELO_UNITY_BUILD)
    return()
endif()
file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/unity-own-units.txt own_units REGEX "^[^#]")
set(own_paths "")
foreach(unit ${own_units})
    list(APPEND own_paths ${CMAKE_SOURCE_DIR}/${unit})
endforeach()
function(vantelo_directories_below dir out)
    set(found ${dir})
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        vantelo_directories_below(${sub} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()
vantelo_directories_below(${CMAKE_SOURCE_DIR} all_dirs)
if(own_paths)
    set_source_files_properties(${own_paths} DIRECTORY ${all_dirs} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
