# The Debian package (`cpack -G DEB` in the build folder): the programs as `cmake --install`
# places them, under /usr. Its post-install step gives each program the file capabilities its
# capture and firewall need, and nothing more.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME aviora-monitors)
set(CPACK_PACKAGE_VENDOR "AVIORA monitors developers")
set(CPACK_PACKAGE_CONTACT "AVIORA monitors developers <aviora-monitors@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Server and client monitors for the AVIORA flight simulator")
set(CPACK_PACKAGE_DESCRIPTION
    "Avmoni runs beside an AVIORA game server: it supervises the server, keeps a table of\n\
connected players from its traffic, logs their events and chat and enforces an IP deny\n\
list through nftables. Avclnt runs beside a game client and lists every other aircraft.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The default components only: avsim stays out.
set(CPACK_COMPONENTS_ALL programs)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link (Qt 6, libpcap, libnftables, ...) come from
# dpkg-shlibdeps; setcap, which the post-install step runs, from libcap2-bin.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcap2-bin")

set(av_bindir ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/postinst.in
               ${PROJECT_BINARY_DIR}/debian/postinst @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
