# Install rules and the Debian package (cpack -G DEB in the build directory, or tools/package).
#
# Layout under the prefix: the programs in bin/, the project's own shared libraries (when the
# libraries are built shared) in a private lib/<multiarch>/zr347 reached through the programs'
# RPATH, and under share/ the menu entry, the icons, the AppStream metainfo and the user guide
# (share/zr347/guide, where the program looks for it beside its bin/).

include(GNUInstallDirs)
# Installing (and packing) takes what is built; building the tests first is not its business.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The programs a technician runs, those this platform builds (zr347-sim is POSIX only).
set(ZR_INSTALLED_PROGRAMS)
foreach(program zr347 zr347-cli zr347-sim)
  if(TARGET ${program})
    list(APPEND ZR_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()
set(ZR_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/zr347)
set(ZR_APP_ID com.quenvoll.zr347)

# Every shared library target the program's folders (src/) define; the tests' stay out.
function(zr_collect_shared_libraries dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    string(FIND "${dir}/" "${PROJECT_SOURCE_DIR}/src/" in_src)
    if(type STREQUAL "SHARED_LIBRARY" AND in_src EQUAL 0)
      list(APPEND found ${target})
    endif()
  endforeach()
  foreach(subdir IN LISTS subdirs)
    zr_collect_shared_libraries(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

zr_collect_shared_libraries(${PROJECT_SOURCE_DIR} ZR_SHARED_LIBRARIES)
if(ZR_SHARED_LIBRARIES)
  # Relative to where each file lands, so an unpacked package runs from any root.
  file(RELATIVE_PATH libs_from_bin /${CMAKE_INSTALL_BINDIR} /${ZR_PRIVATE_LIBDIR})
  set_target_properties(${ZR_INSTALLED_PROGRAMS} PROPERTIES INSTALL_RPATH "$ORIGIN/${libs_from_bin}")
  set_target_properties(${ZR_SHARED_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")
  install(TARGETS ${ZR_SHARED_LIBRARIES}
          LIBRARY DESTINATION ${ZR_PRIVATE_LIBDIR} NAMELINK_SKIP
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS ${ZR_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(DIRECTORY docs/guide/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zr347/guide)
if(NOT UNIX OR APPLE)
  return()
endif()

# The desktop's menu, icons and software centre; the Debian package.
install(FILES data/${ZR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/${ZR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/${ZR_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Menus that do not draw SVG take the PNGs (rendered from the SVG with rsvg-convert).
foreach(size 48 128)
  install(FILES data/icons/${ZR_APP_ID}-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${ZR_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zr347)
set(CPACK_PACKAGE_VENDOR Quenvoll)
set(CPACK_PACKAGE_CONTACT "Quenvoll service <service@quenvoll.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming tool for the ZR-347 electricity meter")
set(CPACK_PACKAGE_DESCRIPTION "\
Configures and reads the eight-tariff three-phase ZR-347 electricity meter over
a serial line: identity and state, settings, the yearly tariff schedule,
readings, journals and the half-hour profile with export and printing,
power-line modem parameters and a byte-exact traffic log. On a production line
it records every programmed meter in an SQL database through the ODBC data
source Electrometer. Includes zr347-cli, which reads, programs and sweeps meters
from scripts, zr347-sim, a simulated meter on a pseudo-terminal or a serial
port, and a Russian user guide.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY zr347)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quenvoll.example/zr347")
# Libraries found by dpkg-shlibdeps (it follows the $ORIGIN RPATH to the private ones inside
# the package), plus Qt's Russian texts for the standard dialogs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
# Production mode only: the Qt ODBC driver, unixODBC and the server's ODBC driver.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-odbc, unixodbc, odbc-postgresql")
include(CPack)
