# An installed game finds its Data/ at this path from the folder of its executable.
file(RELATIVE_PATH _data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_DATADIR}/glimmets)
target_compile_definitions(${target} PRIVATE GLIMMETS_DATA_FROM_BIN="${_data_from_bin}")
