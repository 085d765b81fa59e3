# A Debian package of the program and its manual page: in a Release build, `cpack -G DEB`.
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
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress-manual-pages.cmake)
include(CPack)
