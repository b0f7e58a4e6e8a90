# Run by `cmake --install` (install(CODE) includes it): writes a template with the prefix the
# install is going to, so that Exec names the installed program whatever --prefix was given.
#   KORVO_ENTRY_TEMPLATE  the .in file      KORVO_ENTRY_DESTINATION  its folder under the prefix
#   KORVO_ENTRY_NAME      the installed name; the template's other @VARIABLES@ are set by the caller
set(KORVO_INSTALLED_BIN "${CMAKE_INSTALL_PREFIX}/bin")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${KORVO_ENTRY_DESTINATION}/${KORVO_ENTRY_NAME}")
message(STATUS "Installing: ${entry}")
configure_file("${KORVO_ENTRY_TEMPLATE}" "${entry}" @ONLY)
