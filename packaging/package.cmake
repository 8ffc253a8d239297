# What is installed beside the program and the example (the manual page, the licence, the
# changelog), and the Debian package that cpack -G DEB makes of it all.

set(CPACK_PACKAGE_NAME digweave)
# The version the program prints, without the revision after it.
string(REGEX MATCH "^[^ ]+" CPACK_PACKAGE_VERSION "${DIGWEAVE_VERSION_TEXT}")

# Whoever publishes the package names themselves here: it is the Maintainer field and the
# signature of the changelog's entry. Left empty, both name the project with no address,
# which lintian rejects in both places: a package to publish needs the setting.
set(DIGWEAVE_MAINTAINER "" CACHE STRING
  "The Debian package's maintainer, as \"Name <address>\"")
if(DIGWEAVE_MAINTAINER STREQUAL "")
  set(DIGWEAVE_PACKAGE_MAINTAINER "The DIGWEAVE developers <>")
else()
  set(DIGWEAVE_PACKAGE_MAINTAINER "${DIGWEAVE_MAINTAINER}")
endif()

set(packaging_dir ${PROJECT_BINARY_DIR}/packaging)

# The copyright file in Debian's machine-readable format, made from LICENSE so that the
# licence is written in one place: its copyright line, then its terms with each line
# indented by one space and each empty line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT licence MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
  message(FATAL_ERROR "LICENSE: no \"Copyright (c) YEAR HOLDER\" line followed by the terms")
endif()
set(DIGWEAVE_COPYRIGHT "${CMAKE_MATCH_1}")
string(REPLACE "\n" "\n " terms " ${CMAKE_MATCH_2}")
string(REGEX REPLACE "\n \n" "\n .\n" DIGWEAVE_LICENCE_TERMS "${terms}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${packaging_dir}/copyright @ONLY)

# Debian wants the changelog and the manual page compressed, by gzip -9n (-n leaves out the
# name and the time, so that the same sources make the same package).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${packaging_dir}/changelog @ONLY)
find_program(DIGWEAVE_GZIP gzip)
if(NOT DIGWEAVE_GZIP)
  message(FATAL_ERROR "gzip is needed to compress the manual page and the changelog")
endif()
add_custom_command(OUTPUT ${packaging_dir}/digweave.1.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/digweave.1 ${packaging_dir}/digweave.1
  COMMAND ${DIGWEAVE_GZIP} -9nf ${packaging_dir}/digweave.1
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/digweave.1 VERBATIM)
add_custom_command(OUTPUT ${packaging_dir}/changelog.gz
  COMMAND ${DIGWEAVE_GZIP} -9nkf ${packaging_dir}/changelog
  DEPENDS ${packaging_dir}/changelog VERBATIM)
add_custom_target(digweave_compressed_docs ALL
  DEPENDS ${packaging_dir}/digweave.1.gz ${packaging_dir}/changelog.gz)

install(FILES ${packaging_dir}/digweave.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_dir}/copyright ${packaging_dir}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(DIGWEAVE_STATIC_RUNTIME)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME digweave)
endif()

set(CPACK_PACKAGE_VENDOR "The DIGWEAVE developers")
set(CPACK_PACKAGE_CONTACT "${DIGWEAVE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn a FAQ kept in digest form into one HTML page")
set(CPACK_PACKAGE_DESCRIPTION
  "digweave converts a FAQ held as plain text in digest form (the minimal digest
format of USENET FAQs, or RFC 1153) into one HTML page: message subjects become
headings with anchors, the preamble's list of subjects links to them, mail
addresses and URLs become links, and each block of the FAQ is framed by HTML
lines of the maintainer's choice, set in a small keyword file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DIGWEAVE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Folders 0755, as Debian wants them, also for a builder whose umask is 002 (a user's own
# group): without this they would be 0775.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
