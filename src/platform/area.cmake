# The audio layer decodes with libsndfile; the platform's network ids use libuuid.
target_link_libraries(${target} PUBLIC PkgConfig::SNDFILE PkgConfig::UUID)
# The editor's panels: Dear ImGui with its fixed-function OpenGL renderer (both in libimgui).
target_link_libraries(${target} PUBLIC PkgConfig::IMGUI)
# The GL driver hold walks the loaded libraries.
target_link_libraries(${target} PUBLIC ${CMAKE_DL_LIBS})
