# skyhaul_frame_scene(<target> [RELATIVE_TO <folder>]): builds the whole-frame scene into <target>: its
# set-up code, the layout and resource list generated into the build tree, and where the target finds
# them, the packed data volumes, the scene's script and the reference engine's scene: absolute paths, or
# relative to the folder the target runs in, which keeps the checkout's path off its compile lines.
set(SKYHAUL_FRAME_DIR ${CMAKE_CURRENT_LIST_DIR})
function(skyhaul_frame_scene target)
    set(out ${CMAKE_BINARY_DIR}/frame_scene)
    if(NOT TARGET frame_scene)
        add_custom_command(
            OUTPUT ${out}/Frame.2dl ${out}/Frame.res
            COMMAND ${CMAKE_COMMAND} -DOUT=${out} -P ${SKYHAUL_FRAME_DIR}/MakeScene.cmake
            DEPENDS ${SKYHAUL_FRAME_DIR}/MakeScene.cmake
            COMMENT "Writing the whole-frame scene's layout"
            VERBATIM)
        add_custom_target(frame_scene DEPENDS ${out}/Frame.2dl ${out}/Frame.res)
    endif()
    target_sources(${target} PRIVATE ${SKYHAUL_FRAME_DIR}/FrameScene.cpp)
    # The GL context of the tests' support code, built in when the tests are not.
    if(TARGET skyhaul_test_support)
        target_link_libraries(${target} PRIVATE skyhaul_test_support)
    else()
        target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/HeadlessGL.cpp)
    endif()
    target_include_directories(${target} PRIVATE ${SKYHAUL_FRAME_DIR}/.. ${CMAKE_SOURCE_DIR}/tests)
    find_package(SDL2 REQUIRED)
    target_link_libraries(${target} PRIVATE orvane plinth SDL2::SDL2)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "RELATIVE_TO" "")
    set(paths VFS_DIR ${CMAKE_BINARY_DIR}/VFS/ SCENE_DIR ${out}/ SCRIPT ${SKYHAUL_FRAME_DIR}/Frame.lua
        REFERENCE_DIR ${SKYHAUL_FRAME_DIR}/reference)
    while(paths)
        list(POP_FRONT paths name path)
        if(arg_RELATIVE_TO)
            skyhaul_relative_path(path ${arg_RELATIVE_TO} ${path})
        endif()
        target_compile_definitions(${target} PRIVATE SKYHAUL_FRAME_${name}="${path}")
    endwhile()
    add_dependencies(${target} frame_scene pack_data)
endfunction()
