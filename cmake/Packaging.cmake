# The Debian package: install rules of the companion and of the package's own
# documents, and the CPack settings. The window's executable, desktop entry and
# icons are installed by app/CMakeLists.txt. scripts/package.sh builds it.
include(GNUInstallDirs)

install(TARGETS tallowick-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Debian wants manual pages and changelogs compressed with gzip -9n (no name or
# time stamp inside, so the package builds the same twice).
find_program(TALLOWICK_GZIP gzip REQUIRED)
set(_docs "${PROJECT_BINARY_DIR}/packaging")
set(_compressed)
foreach(source docs/tallowick.1 docs/tallowick-cli.1 packaging/debian/changelog.in)
  get_filename_component(_name "${source}" NAME)
  string(REGEX REPLACE "\\.in$" "" _name "${_name}")
  configure_file("${source}" "${_docs}/${_name}" @ONLY)
  add_custom_command(
    OUTPUT "${_docs}/${_name}.gz"
    COMMAND "${TALLOWICK_GZIP}" -9nfk "${_docs}/${_name}"
    DEPENDS "${_docs}/${_name}"
    COMMENT "Compressing ${_name}")
  list(APPEND _compressed "${_docs}/${_name}.gz")
endforeach()
add_custom_target(tallowick_package_docs ALL DEPENDS ${_compressed})

install(FILES "${_docs}/tallowick.1.gz" "${_docs}/tallowick-cli.1.gz"
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# A package of its own making (no Debian revision) is native: its changelog is
# changelog.gz.
install(FILES packaging/debian/copyright "${_docs}/changelog.gz"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallowick)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallowick)
set(CPACK_PACKAGE_VENDOR "Tallowick authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Tallowick maintainers <maintainers@tallowick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "damage meter for a Korean game client's chat log")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tallowick follows the chat log that the Korean client of an online game\n"
    "writes and shows, for the player and up to five party members, the\n"
    "fighting time, the damage per second and the total damage in one small\n"
    "window, with an event log of every line it counted.\n"
    ".\n"
    "The package also holds tallowick-cli, a command-line companion that\n"
    "classifies, replays and follows a chat log with the same meter core.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils) # "games" is for packages with games in /usr/games
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # tallowick_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # Depends from the shared libraries
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
