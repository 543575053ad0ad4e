# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE). The paths built
# into the package (the systemd unit, the language packs' documentation
# links, the players' registration) follow CMAKE_INSTALL_PREFIX, so a Debian
# package comes only from a build configured for /usr.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_PACKAGING_INSTALL_PREFIX STREQUAL "/usr")
  message(FATAL_ERROR "The Debian package installs into /usr: configure the build with "
                      "-DCMAKE_INSTALL_PREFIX=/usr (scripts/package.sh does), not ${CPACK_PACKAGING_INSTALL_PREFIX}")
endif()
