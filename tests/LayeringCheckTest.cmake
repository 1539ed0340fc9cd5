# The layering check on small fixture trees: each case is one file with one include, in a tree of
# its own beside the files the include may reach; the check must pass it, or fail naming the
# file, the line and the include.
#   cmake -DCHECK=<cmake/CheckIncludes.cmake> -DAREAS=platform,core,... -DWORK=<folder> -P ...
cmake_minimum_required(VERSION 3.24)

# file | include line | "ok", or what the failure says after "file:line: ".
set(_cases
    "src/core/Bad.h|#include \"world/WorldFile.h\"|\"world/WorldFile.h\" is in world, which comes after core"
    "src/core/Bad.cpp|#include <world/WorldFile.h>|<world/WorldFile.h> is in world"
    "src/core/Bad.cpp|  #  include   \"world/WorldFile.h\"|\"world/WorldFile.h\" is in world"
    "src/core/Bad.cpp|#include \"../world/WorldFile.h\"|\"../world/WorldFile.h\" is in world"
    "src/core/deep/Bad.cpp|#include \"gameplay/Player.h\"|\"gameplay/Player.h\" is in gameplay"
    "src/platform/Bad.h|#include \"core/Object.h\"|\"core/Object.h\" is in core, which comes after platform"
    "src/core/Bad.cpp|#include \"../../tests/core/FakeRooms.h\"|\"../../tests/core/FakeRooms.h\" is a test file"
    "tests/core/BadTest.cpp|#include \"world/WorldFile.h\"|\"world/WorldFile.h\" is in world"
    "tests/core/BadTest.cpp|#include \"../world/EngineWorldFixture.h\"|\"../world/EngineWorldFixture.h\" is in world"
    "tests/world/BadTest.cpp|#include \"../main/MainTestSupport.h\"|\"../main/MainTestSupport.h\" is in main"
    "src/core/Good.h|#include \"platform/Files.h\"|ok"
    "src/core/Good.cpp|#include \"core/Object.h\"|ok"
    "src/core/Good.cpp|#include \"Object.h\"|ok"
    "src/core/Good.cpp|#include <GL/glew.h>|ok"
    "src/core/Good.cpp|#include <string>|ok"
    "src/main/Good.cpp|#include \"editor/Editor.h\"|ok"
    "tests/core/GoodTest.cpp|#include \"../core/FakeRooms.h\"|ok"
    "tests/visuals/GoodTest.cpp|#include \"../world/EngineWorldFixture.h\"|ok"
    "tests/main/editor/GoodTest.cpp|#include \"../../world/EngineWorldFixture.h\"|ok"
    "tests/main/editor/GoodTest.cpp|#include \"gameplay/Player.h\"|ok"
    "tests/main/GoodTest.cpp|#include \"../core/FakeRooms.h\"|ok")

# Files that includes of the cases reach.
set(_targets src/core/Object.h src/world/WorldFile.h tests/core/FakeRooms.h
    tests/world/EngineWorldFixture.h tests/main/MainTestSupport.h)

set(_failed 0)
set(_index 0)
foreach(_case IN LISTS _cases)
    math(EXPR _index "${_index} + 1")
    string(REPLACE "|" ";" _parts "${_case}")
    list(GET _parts 0 _file)
    list(GET _parts 1 _include)
    list(GET _parts 2 _expected)
    set(_tree "${WORK}/case${_index}")
    file(REMOVE_RECURSE "${_tree}")
    foreach(_target IN LISTS _targets)
        file(WRITE "${_tree}/${_target}" "#pragma once\n")
    endforeach()
    # The include on the third line, after lines that are in order.
    file(WRITE "${_tree}/${_file}" "#pragma once\n#include <vector>\n${_include}\n")
    execute_process(
        COMMAND ${CMAKE_COMMAND} -DROOT=${_tree} -DAREAS=${AREAS} -DSTAMP=${_tree}/stamp
                -P ${CHECK}
        RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
    set(_said "${_out}${_err}")
    if(_expected STREQUAL "ok")
        if(NOT _result EQUAL 0 OR NOT EXISTS "${_tree}/stamp")
            message("FAIL ${_file}: ${_include}: refused, but it is in order:\n${_said}")
            math(EXPR _failed "${_failed} + 1")
        endif()
    else()
        string(FIND "${_said}" "${_file}:3: ${_expected}" _at)
        if(_result EQUAL 0 OR EXISTS "${_tree}/stamp" OR _at EQUAL -1)
            message("FAIL ${_file}: ${_include}: expected \"${_file}:3: ${_expected}\", got "
                    "status ${_result}:\n${_said}")
            math(EXPR _failed "${_failed} + 1")
        endif()
    endif()
endforeach()

# Every fault is named, not only the first: two files out of order in one tree.
set(_tree "${WORK}/both")
file(REMOVE_RECURSE "${_tree}")
file(WRITE "${_tree}/src/core/One.h" "#include \"world/WorldFile.h\"\n")
file(WRITE "${_tree}/tests/physics/TwoTest.cpp" "// a test\n\n#include \"actions/ActionList.h\"\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${_tree} -DAREAS=${AREAS} -P ${CHECK}
    RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
foreach(_named "src/core/One.h:1: " "tests/physics/TwoTest.cpp:3: " "2 include(s) out of layer order")
    string(FIND "${_out}${_err}" "${_named}" _at)
    if(_result EQUAL 0 OR _at EQUAL -1)
        message("FAIL two faults: \"${_named}\" not said:\n${_out}${_err}")
        math(EXPR _failed "${_failed} + 1")
    endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
if(_failed)
    message(FATAL_ERROR "${_failed} layering case(s) failed")
endif()
