# The audio layer decodes with libsndfile; the platform's network ids use libuuid.
target_link_libraries(${target} PUBLIC PkgConfig::SNDFILE PkgConfig::UUID)
