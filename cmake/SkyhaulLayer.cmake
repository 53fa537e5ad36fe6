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
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/Code)
endfunction()

# One GoogleTest executable per layer, made of every *_test.cpp below a folder.
function(skyhaul_test_executable target folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*_test.cpp)
    add_executable(${target} ${sources} ${CMAKE_SOURCE_DIR}/tests/sanitizer/SanitizerOptions.cpp)
    if(SKYHAUL_TSAN)
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/sanitizer/ThreadSanitizerOptions.cpp)
    endif()
    target_link_libraries(${target} PRIVATE ${ARGN} skyhaul_test_support GTest::gtest GTest::gmock)
    gtest_discover_tests(${target}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        # No test plays through the machine's speakers: OpenAL mixes into nothing unless a test file
        # asks for its wave output.
        PROPERTIES ENVIRONMENT SDL_VIDEODRIVER=offscreen ENVIRONMENT_MODIFICATION ALSOFT_DRIVERS=set:null
        TIMEOUT 300)
endfunction()
