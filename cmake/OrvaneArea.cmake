# Helpers that turn the folders src/<area>, tests/<area> and bench/<area> into targets.
# Sources are globbed, so adding a file needs no edit here. An area that needs more
# (extra libraries, generated headers) puts it in src/<area>/area.cmake.

# The build step that checks every include of src/ and tests/ against ORVANE_AREAS
# (cmake/CheckIncludes.cmake): an include of a later area fails the build, naming the file, the
# line and the include. It runs again whenever a file there changes; every area waits for it.
function(orvane_add_layering_check)
    file(GLOB_RECURSE _files CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/src/*.h ${PROJECT_SOURCE_DIR}/src/*.hpp
        ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.inl
        ${PROJECT_SOURCE_DIR}/tests/*.h ${PROJECT_SOURCE_DIR}/tests/*.hpp
        ${PROJECT_SOURCE_DIR}/tests/*.cpp ${PROJECT_SOURCE_DIR}/tests/*.inl)
    string(REPLACE ";" "," _areas "${ORVANE_AREAS}")
    set(_stamp ${CMAKE_BINARY_DIR}/layering.stamp)
    add_custom_command(OUTPUT ${_stamp}
        COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DAREAS=${_areas}
                -DSTAMP=${_stamp} -P ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        DEPENDS ${_files} ${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
        COMMENT "Checking that each area includes only the areas before it"
        VERBATIM)
    add_custom_target(orvane_layering ALL DEPENDS ${_stamp})
endfunction()

# `below` is the library of the area before this one (empty for the first).
function(orvane_add_area area below)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${area}/*.cpp)
    list(FILTER _srcs EXCLUDE REGEX ".*/src/main/main\\.cpp$")
    if(NOT _srcs)
        set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    set(target orvane_${area})
    add_library(${target} STATIC ${_srcs})
    add_dependencies(${target} orvane_layering)
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_include_directories(${target} SYSTEM PUBLIC ${RAPIDXML_INCLUDE_DIR})
    target_link_libraries(${target} PUBLIC ${below} PkgConfig::SDL PkgConfig::GLEW OpenGL::GL
        Threads::Threads)
    target_compile_definitions(${target} PUBLIC
        ORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(EXISTS ${PROJECT_SOURCE_DIR}/src/${area}/area.cmake)
        include(${PROJECT_SOURCE_DIR}/src/${area}/area.cmake)
    endif()
endfunction()

# Built into a test or benchmark program: before main runs, the component kinds of the highest
# area up to `area` that has any (src/<area>/<Area>Components.h, with Register<Area>Components,
# which registers those of the areas below too), as the game's start-up registers them all.
function(orvane_register_components target area)
    set(_kinds "")
    foreach(_a IN LISTS ORVANE_AREAS)
        string(SUBSTRING ${_a} 0 1 _first)
        string(TOUPPER ${_first} _first)
        string(SUBSTRING ${_a} 1 -1 _rest)
        if(EXISTS ${PROJECT_SOURCE_DIR}/src/${_a}/${_first}${_rest}Components.h)
            set(_kinds ${_first}${_rest})
            set(_kinds_area ${_a})
        endif()
        if(_a STREQUAL area)
            break()
        endif()
    endforeach()
    if(_kinds)
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/AreaComponents.cpp)
        target_compile_definitions(${target} PRIVATE
            ORVANE_AREA_COMPONENTS="${_kinds_area}/${_kinds}Components.h"
            ORVANE_REGISTER_AREA_COMPONENTS=Register${_kinds}Components)
    endif()
endfunction()

function(orvane_add_area_tests area)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${area}/*.cpp)
    # Helpers that the tests of several areas share are libraries of their own
    # (tests/TestSupport.cmake), linked by ORVANE_TEST_LIBRARIES_<area>.
    list(REMOVE_ITEM _srcs ${ORVANE_TEST_LIBRARY_SOURCES})
    if(NOT _srcs)
        return()
    endif()
    set(target ${area}_tests)
    add_executable(${target} ${_srcs})
    # Its own area and those below it only: a test that reaches a later area does not link.
    target_link_libraries(${target} PRIVATE orvane_${area} ${ORVANE_TEST_LIBRARIES_${area}}
        GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE
        ORVANE_TEST_DIR="${PROJECT_SOURCE_DIR}/tests")
    orvane_register_components(${target} ${area})
    # Tests that open windows share one X display: overlapping windows would spoil each
    # other's read-back pixels, so they take turns.
    set(_lock "")
    # The label is the area, with "-display" for areas on the display (ctest -L takes a regex).
    set(_label ${area})
    if(area IN_LIST ORVANE_DISPLAY_AREAS)
        set(_lock RESOURCE_LOCK display)
        set(_label ${area}-display)
    endif()
    gtest_discover_tests(${target}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${_label} ENVIRONMENT "SDL_AUDIODRIVER=dummy" ${_lock})
endfunction()

# Benchmarks against other libraries sit in bench/<area>/peers/; bench/<area>/bench.cmake adds
# them to the target when their library is found.
function(orvane_add_area_benchmarks area)
    file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/${area}/*.cpp)
    list(FILTER _srcs EXCLUDE REGEX ".*/bench/${area}/peers/.*")
    if(NOT _srcs OR NOT benchmark_FOUND)
        return()
    endif()
    set(target ${area}_bench)
    add_executable(${target} ${_srcs})
    # The benchmarks measure the whole game's code: every area and every component kind.
    target_link_libraries(${target} PRIVATE orvane benchmark::benchmark benchmark::benchmark_main)
    orvane_register_components(${target} main)
    if(EXISTS ${PROJECT_SOURCE_DIR}/bench/${area}/bench.cmake)
        include(${PROJECT_SOURCE_DIR}/bench/${area}/bench.cmake)
    endif()
endfunction()
