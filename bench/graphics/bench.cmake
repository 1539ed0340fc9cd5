# SFML 2.5 draws the sprite scene beside the engine; a benchmark-only dependency, so without it
# the peer benchmarks are left out.
find_package(SFML 2.5 COMPONENTS graphics window system QUIET)
if(SFML_FOUND)
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/bench/graphics/peers/SfmlSpritesBench.cpp)
    target_link_libraries(${target} PRIVATE sfml-graphics sfml-window sfml-system OpenGL::GLX)
else()
    message(STATUS "SFML 2.5 not found: the graphics benchmarks run without their SFML peers")
endif()
