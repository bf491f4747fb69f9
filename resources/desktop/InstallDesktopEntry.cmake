# Run by `cmake --install`: writes the desktop entry for the prefix of this
# install, so its Exec line names the program where it was just put.
# Set before: SONTRIX_DESKTOP_TEMPLATE, SONTRIX_BINDIR, SONTRIX_DATADIR, SONTRIX_ICON.
set(SONTRIX_EXEC "${CMAKE_INSTALL_PREFIX}/${SONTRIX_BINDIR}/sontrix")
# An Exec path with a blank (a home folder such as "/home/a b") is quoted.
if(SONTRIX_EXEC MATCHES " ")
  set(SONTRIX_EXEC "\"${SONTRIX_EXEC}\"")
endif()
# Listed as CMake lists what it installs: by its path under the prefix,
# without DESTDIR.
set(entry "${CMAKE_INSTALL_PREFIX}/${SONTRIX_DATADIR}/applications/sontrix.desktop")
message(STATUS "Installing: $ENV{DESTDIR}${entry}")
configure_file("${SONTRIX_DESKTOP_TEMPLATE}" "$ENV{DESTDIR}${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
