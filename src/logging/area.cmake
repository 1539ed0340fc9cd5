# The analytics service's endpoints and keys are values of the build. They reach the code through
# a header generated into the build tree, so they never show on a compile command line.
foreach(_name GLIMMETS_ANALYTICS_URL GLIMMETS_HEATMAP_URL GLIMMETS_GAME_KEY GLIMMETS_SECRET_KEY
        GLIMMETS_DATA_KEY)
    string(REPLACE "\\" "\\\\" _value "${${_name}}")
    string(REPLACE "\"" "\\\"" _value "${_value}")
    set(${_name}_C "${_value}")
endforeach()
set(_logging_generated ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/AnalyticsBuildValues.h.in
    ${_logging_generated}/logging/AnalyticsBuildValues.h @ONLY)
target_include_directories(orvane_logging PRIVATE ${_logging_generated})

target_link_libraries(orvane_logging PUBLIC PkgConfig::CURL PkgConfig::UUID)
