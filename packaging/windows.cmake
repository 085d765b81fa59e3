# The Windows package: `cpack -G ZIP` makes quentix-<version>-win64.zip with quentix.exe at its
# top, the README, the licence, the examples, and the manual page both as its source and as
# plain text (made when groff is there to make it). Included before GNUInstallDirs, so the
# program and the pages land where a Windows user looks for them, not under bin/ and share/.
set(CMAKE_INSTALL_BINDIR .)
set(CMAKE_INSTALL_MANDIR docs)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "quentix-${PROJECT_VERSION}-win64")

install(FILES README.md DESTINATION .)
if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
  install(FILES LICENSE DESTINATION .)
endif()
install(DIRECTORY examples/ DESTINATION examples)

# The manual as text with CR LF line ends, for Notepad: groff's UTF-8 form without its
# overstrikes (col -b).
find_program(QUENTIX_GROFF groff)
find_program(QUENTIX_COL col)
if(QUENTIX_GROFF AND QUENTIX_COL)
  set(manual_text ${CMAKE_CURRENT_BINARY_DIR}/quentix.txt)
  add_custom_command(
    OUTPUT ${manual_text}
    COMMAND sh -c "'${QUENTIX_GROFF}' -Tutf8 -man '${CMAKE_CURRENT_SOURCE_DIR}/docs/quentix.1' | '${QUENTIX_COL}' -b | sed 's/$/\\r/' > '${manual_text}'"
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/docs/quentix.1
    COMMENT "The manual page as text"
    VERBATIM)
  add_custom_target(quentix_manual_text ALL DEPENDS ${manual_text})
  install(FILES ${manual_text} DESTINATION docs)
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
