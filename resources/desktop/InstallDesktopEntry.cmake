# Run by `cmake --install`: writes the desktop entry for the prefix of this
# install, so its Exec line names the program where it was just put.
# Set before: SONTRIX_DESKTOP_TEMPLATE, SONTRIX_BINDIR, SONTRIX_DATADIR, SONTRIX_ICON.
set(SONTRIX_EXEC "${CMAKE_INSTALL_PREFIX}/${SONTRIX_BINDIR}/sontrix")
# An Exec path with a blank (a home folder such as "/home/a b") is quoted.
if(SONTRIX_EXEC MATCHES " ")
  set(SONTRIX_EXEC "\"${SONTRIX_EXEC}\"")
endif()
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${SONTRIX_DATADIR}/applications/sontrix.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${SONTRIX_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${entry}")
