# The Windows package: `cpack -G ZIP` makes quentix-<version>-win64.zip, one folder of that
# name holding exactly these files, named here one by one so that nothing a run left in
# examples/ (a bill.dat) goes in:
#   quentix.exe
#   README.txt    the first run, what it shows, exit statuses, common failures (packaging/windows/)
#   LICENSE.txt   the licence
#   MANUAL.txt    the manual, written for Windows (packaging/windows/)
#   examples\NODE1.CNF, examples\PIPED.CNF, examples\CALLER1
# The texts get CR LF line ends, as Notepad shows them, and the version in @PROJECT_VERSION@.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "quentix-${PROJECT_VERSION}-win64")

install(TARGETS quentix RUNTIME DESTINATION .)

set(windows_texts ${CMAKE_CURRENT_BINARY_DIR}/windows-texts)
foreach(text README.txt MANUAL.txt)
  configure_file(packaging/windows/${text} ${windows_texts}/${text} @ONLY NEWLINE_STYLE CRLF)
endforeach()
configure_file(LICENSE ${windows_texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${windows_texts}/README.txt ${windows_texts}/LICENSE.txt ${windows_texts}/MANUAL.txt DESTINATION .)
# The examples hold CR LF already, byte for byte as the program reads them.
install(FILES examples/NODE1.CNF examples/PIPED.CNF examples/CALLER1 DESTINATION examples)

set(CPACK_STRIP_FILES ON)
include(CPack)
