# Run by CPack on its staging tree before the Debian package is made: turns what a plain
# install puts under the prefix into what a Debian package holds.
set(stage "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${stage}/share/doc/${CPACK_PACKAGE_NAME}")
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# gzip -9n: no name or time stamp, so that the same file gives the same bytes.
function(quentix_gzip file)
  execute_process(COMMAND gzip -9 -n -f "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${file}: ${status}")
  endif()
endfunction()

# Manual pages are gzipped.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*.[1-9]")
list(FILTER pages INCLUDE REGEX "/man/man[1-9]/[^/]+$")
foreach(page IN LISTS pages)
  quentix_gzip("${page}")
endforeach()

# The licence goes into the copyright file, in Debian's machine-readable format: the
# copyright line of LICENSE as the Copyright field, its permission text as the Expat licence,
# each line indented by one blank and an empty line written as " .".
file(READ "${doc}/LICENSE" licence)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission .*)$")
  message(FATAL_ERROR "${doc}/LICENSE: no copyright line followed by the permission text")
endif()
set(holder "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" text)
string(REGEX REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
file(WRITE "${doc}/copyright"
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: ${CPACK_PACKAGE_NAME}\n"
  "Upstream-Contact: ${CPACK_PACKAGE_CONTACT}\n"
  "\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  " ${text}\n")
file(CHMOD "${doc}/copyright" PERMISSIONS ${readable})
file(REMOVE "${doc}/LICENSE")

# The package's changelog, one entry for this version. Its date is fixed, so that building the
# same version twice gives the same package.
file(WRITE "${doc}/changelog.Debian"
  "${CPACK_PACKAGE_NAME} (${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}) unstable; "
  "urgency=medium\n"
  "\n"
  "  * Release ${CPACK_PACKAGE_VERSION}.\n"
  "\n"
  " -- ${CPACK_PACKAGE_CONTACT}  ${CPACK_QUENTIX_CHANGELOG_DATE}\n")
file(CHMOD "${doc}/changelog.Debian" PERMISSIONS ${readable})
quentix_gzip("${doc}/changelog.Debian")

# The README and the pages beside it are gzipped, as Debian asks of documents over 4 KiB (all
# but the smallest pages are, and those go the same way, so every page reads alike); the
# pictures and the examples stay as they are, the examples to be copied and run.
quentix_gzip("${doc}/README.md")
file(GLOB doc_pages "${doc}/docs/*.md")
foreach(page IN LISTS doc_pages)
  quentix_gzip("${page}")
endforeach()
