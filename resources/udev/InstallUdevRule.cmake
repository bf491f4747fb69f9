# Run by `cmake --install`: puts the udev rule in lib/udev/rules.d of a prefix
# udev reads, or else says how to put it in place by hand.
# Set before: SONTRIX_UDEV_RULE.
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
if(prefix STREQUAL "" OR prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/udev/rules.d" TYPE FILE FILES "${SONTRIX_UDEV_RULE}")
else()
  message(STATUS "Not installed: 70-sontrix.rules (udev reads no rules under ${CMAKE_INSTALL_PREFIX}; "
                 "for access without root: sudo install -m 0644 resources/udev/70-sontrix.rules /etc/udev/rules.d/)")
endif()
