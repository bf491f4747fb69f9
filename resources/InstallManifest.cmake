# Run by `cmake --install` after every other install rule: writes the list of
# the files installed to share/sontrix/install_manifest.txt under the prefix.
# Set before: SONTRIX_BUILD_MANIFEST.
# Paths as CMake lists them: under the prefix, without DESTDIR.
set(manifest "${CMAKE_INSTALL_PREFIX}/share/sontrix/install_manifest.txt")
message(STATUS "Installing: $ENV{DESTDIR}${manifest}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${manifest}")
string(REPLACE ";" "\n" lines "${CMAKE_INSTALL_MANIFEST_FILES}")
file(WRITE "$ENV{DESTDIR}${manifest}" "${lines}\n")
file(REMOVE "${SONTRIX_BUILD_MANIFEST}")
