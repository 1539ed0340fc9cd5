# What the tests share beyond their areas, included from CMakeLists.txt before the areas' tests.

# The loopback HTTP server the logging tests answer analytics and heatmap queries with: a small
# library of its own, linked by the tests of every area that talk to a service. Its sources are
# left out of their area's tests.
set(ORVANE_TEST_LIBRARY_SOURCES ${PROJECT_SOURCE_DIR}/tests/logging/TestHttpServer.cpp)
add_library(orvane_test_http STATIC ${ORVANE_TEST_LIBRARY_SOURCES})
target_link_libraries(orvane_test_http PUBLIC Threads::Threads)
foreach(_area logging world main)
    list(APPEND ORVANE_TEST_LIBRARIES_${_area} orvane_test_http)
endforeach()

# The layering check itself, on fixture trees.
string(REPLACE ";" "," _orvane_areas_listed "${ORVANE_AREAS}")
add_test(NAME LayeringCheck.FixtureTrees
    COMMAND ${CMAKE_COMMAND} -DCHECK=${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake
            -DAREAS=${_orvane_areas_listed} -DWORK=${CMAKE_BINARY_DIR}/layering-cases
            -P ${PROJECT_SOURCE_DIR}/tests/LayeringCheckTest.cmake)
set_tests_properties(LayeringCheck.FixtureTrees PROPERTIES LABELS layering)
