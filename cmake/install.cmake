# What `cmake --install` puts where, and the Debian package made of it by
# `cpack -G DEB`.
include(GNUInstallDirs)

install(TARGETS korva27 tesquin2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB man_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/man/*.1)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

foreach(program korva27 tesquin2)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/${program}.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The pictures the README shows.
file(GLOB readme_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
install(FILES ${readme_pictures} DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_PACKAGE_NAME korva)
set(CPACK_PACKAGE_VENDOR "The Korva authors")
set(CPACK_PACKAGE_CONTACT "The Korva authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "log-periodic dipole array designer, NEC deck viewer, NEC-2 analysis and optimiser")
set(CPACK_PACKAGE_DESCRIPTION "korva27 designs a log-periodic dipole array and writes it as \
design files, NEC decks and .ANT files; tesquin2 shows the wires of a NEC deck as a turning \
wire frame. Both run in a window, in a terminal or in script mode. korva-nec analyses a \
design or a NEC deck in nec2c across its band: impedance, SWR, gain, front-to-back and \
beamwidths, as a table, CSV, Touchstone and plots. korva-opt searches the designer's \
arrays in nec2c for the highest weakest gain within a boom, an element count, an SWR and a \
front-to-back limit, on every core and under mpirun on several machines, and checks the best \
densely.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS nec2c)
# korva-opt across processes and machines runs under mpirun.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS openmpi-bin)
include(CPack)
