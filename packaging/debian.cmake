# A Debian package of the program, its manual page, the README, the examples and the
# copyright file: in a Release build, `cpack -G DEB`.
set(CPACK_PACKAGE_NAME quentix)
set(CPACK_PACKAGE_VENDOR "QUENTIX")
set(CPACK_PACKAGE_CONTACT "QUENTIX maintainers <maintainers@quentix.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "quentix reads the caller log that a PCBoard 14.5a bulletin-board system\n"
  "keeps for one node, picks out every completed call and writes one\n"
  "comma-delimited record per call into a bill file, showing its progress\n"
  "on a full-screen 80x25 text display in the terminal.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library dependencies as dpkg-shlibdeps finds them in the program.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Whatever umask the build runs under, the package's directories are 0755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The date of the package changelog's one entry (RFC 5322, as dpkg wants it).
set(CPACK_QUENTIX_CHANGELOG_DATE "Thu, 01 Jan 2026 00:00:00 +0000")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian-staging.cmake)
include(CPack)
