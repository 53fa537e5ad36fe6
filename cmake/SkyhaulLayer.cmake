option(SKYHAUL_UNITY "Compile layers and test executables in batches of sources, one compiler run each" OFF)
set(SKYHAUL_UNITY_BATCH 16 CACHE STRING "Sources per batch when SKYHAUL_UNITY is on")
# Sources that compile on their own even in a unity build: their file-local names clash with those of
# another source of the same target. A clash shows as a redefinition in a batch file; rename the
# names, or list the file here (its path relative to the checkout).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt SKYHAUL_UNITY_ALONE REGEX "^[^#]")
list(TRANSFORM SKYHAUL_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/unity-alone.txt)
if(SKYHAUL_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ takes a batch's sources for headers, whose classes should not derive from file-local ones.
    add_compile_options(-Wno-subobject-linkage)
endif()

# skyhaul_relative_path(<variable> <folder> <path>): the path relative to the folder, ending in "/"
# when the path does.
function(skyhaul_relative_path variable folder path)
    file(RELATIVE_PATH relative ${folder} ${path})
    string(REGEX REPLACE "/$" "" relative "${relative}")
    if(path MATCHES "/$")
        string(APPEND relative "/")
    endif()
    set(${variable} "${relative}" PARENT_SCOPE)
endfunction()

# Writes the unity batch gathered so far (only when its text changed, so that nothing rebuilds for
# nothing).
macro(skyhaul_unity_flush)
    file(CONFIGURE OUTPUT ${dir}/batch${index}.cpp CONTENT "${content}" @ONLY)
    list(APPEND result ${dir}/batch${index}.cpp)
    math(EXPR index "${index} + 1")
    set(content "")
    set(count 0)
endmacro()

# skyhaul_unity_sources(<target> <variable> <sources>...): the sources for the target; with SKYHAUL_UNITY
# on, the C++ ones go in batches, each a generated file that includes them by their path relative to
# it, so that a clone elsewhere generates the same files and reuses the compiler cache. A batch holds
# sources of one folder only, so that a new source regroups its own folder's batches alone.
function(skyhaul_unity_sources target variable)
    if(NOT SKYHAUL_UNITY)
        set(${variable} ${ARGN} PARENT_SCOPE)
        return()
    endif()
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/unity/${target})
    set(result "")
    set(content "")
    set(count 0)
    set(index 0)
    set(folder "")
    foreach(source ${ARGN})
        if(NOT source MATCHES "\\.cpp$" OR source IN_LIST SKYHAUL_UNITY_ALONE)
            list(APPEND result ${source})
            continue()
        endif()
        get_filename_component(source_folder ${source} DIRECTORY)
        if(content AND NOT source_folder STREQUAL folder)
            skyhaul_unity_flush()
        endif()
        set(folder ${source_folder})
        file(RELATIVE_PATH relative ${dir} ${source})
        string(APPEND content "#include \"${relative}\"\n")
        math(EXPR count "${count} + 1")
        if(count EQUAL SKYHAUL_UNITY_BATCH)
            skyhaul_unity_flush()
        endif()
    endforeach()
    if(content)
        skyhaul_unity_flush()
    endif()
    set(${variable} ${result} PARENT_SCOPE)
endfunction()

# One static library per layer, its sources found below the layer's folder.
# Globbing keeps each module's folder self-contained; CONFIGURE_DEPENDS picks up new files.
function(skyhaul_layer target)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    if(NOT sources)
        # A layer whose first module has not landed yet still takes part in the link graph.
        set(sources ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
        file(WRITE ${sources} "")
    endif()
    skyhaul_unity_sources(${target} sources ${sources})
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/Code)
endfunction()

# Processes per test executable. Starting a sanitized test process costs more than most tests, so
# each executable runs as this many shards, each a process running its share of the tests.
cmake_host_system_information(RESULT skyhaul_cores QUERY NUMBER_OF_LOGICAL_CORES)
math(EXPR skyhaul_default_shards "${skyhaul_cores} * 2")
set(SKYHAUL_TEST_SHARDS ${skyhaul_default_shards} CACHE STRING "Shards (processes) per test executable")

# The test files among the given ones that hold a suite named by SKYHAUL_THREADED_SUITES (each name
# matches the suites that begin with it; "Prefix/Suite" names a parameterised suite by its
# instantiation).
function(skyhaul_threaded_test_files variable)
    list(TRANSFORM SKYHAUL_THREADED_SUITES REPLACE "^.*/" "" OUTPUT_VARIABLE names)
    list(JOIN names "|" alternatives)
    set(threaded "")
    foreach(file ${ARGN})
        file(STRINGS ${file} suites REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\(")
        foreach(line ${suites})
            string(REGEX REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]*).*" "\\1" suite "${line}")
            if(suite MATCHES "^(${alternatives})")
                list(APPEND threaded ${file})
                break()
            endif()
        endforeach()
    endforeach()
    set(${variable} ${threaded} PARENT_SCOPE)
endfunction()

# One GoogleTest executable per layer, made of every *_test.cpp below a folder (under ThreadSanitizer,
# only the files that hold a threaded suite), run by ctest as shards. Death tests
# and forks need no process of their own: GoogleTest's death tests start theirs.
function(skyhaul_test_executable target folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
    if(SKYHAUL_TSAN)
        skyhaul_threaded_test_files(sources ${sources})
    endif()
    skyhaul_unity_sources(${target} compiled ${sources})
    add_executable(${target} ${compiled} ${CMAKE_SOURCE_DIR}/tests/sanitizer/SanitizerOptions.cpp
        ${CMAKE_SOURCE_DIR}/tests/process/ScratchFolder.cpp)
    if(SKYHAUL_TSAN)
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizer/ThreadSanitizerOptions.cpp)
    endif()
    target_link_libraries(${target} PRIVATE ${ARGN} skyhaul_test_support GTest::gtest GTest::gmock)
    if(NOT sources)
        # No threaded suite: nothing to build or run under ThreadSanitizer.
        set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
        return()
    endif()
    # What ./test --tsan builds: the executables that run.
    if(NOT TARGET skyhaul_test_executables)
        add_custom_target(skyhaul_test_executables)
    endif()
    add_dependencies(skyhaul_test_executables ${target})

    # Every test, or the threaded suites under ThreadSanitizer.
    set(filter "*")
    if(SKYHAUL_TSAN)
        list(TRANSFORM SKYHAUL_THREADED_SUITES APPEND "*" OUTPUT_VARIABLE filter)
        list(JOIN filter ":" filter)
    endif()
    # No test plays through the machine's speakers: OpenAL mixes into nothing unless a test file asks
    # for its wave output. Each process writes its results where the run's summary counts them.
    set(results ${CMAKE_BINARY_DIR}/test-results)
    # A small executable gets fewer shards: at most two per test file.
    list(LENGTH sources files)
    math(EXPR shards "${files} * 2")
    if(shards GREATER SKYHAUL_TEST_SHARDS)
        set(shards ${SKYHAUL_TEST_SHARDS})
    endif()
    math(EXPR last "${shards} - 1")
    foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        set(name ${target}-${number}of${shards})
        add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "SDL_VIDEODRIVER=offscreen;GTEST_FILTER=${filter};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};GTEST_OUTPUT=xml:${results}/${name}.xml"
            ENVIRONMENT_MODIFICATION ALSOFT_DRIVERS=set:null)
    endforeach()
endfunction()
