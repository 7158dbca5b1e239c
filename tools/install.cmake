# The launcher (in the build tree and installed), installation with the usual GNU
# directories, and the Debian package. Included once every other folder is added,
# so the two programs' targets exist here.
include(GNUInstallDirs)

# Installs SOURCE compressed into DESTINATION as SOURCE-NAME.gz, the way Debian keeps
# manual pages and changelogs: gzip -9n, so the bytes do not depend on the build time.
function(pimo_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  string(MAKE_C_IDENTIFIER "${destination}/${name}" id)
  set(output ${CMAKE_BINARY_DIR}/gzipped/${id}/${name}.gz)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/gzipped/${id})
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9 -n -c \"$0\" >\"$1\"" ${source} ${output}
    DEPENDS ${source} VERBATIM)
  add_custom_target(gzip_${id} ALL DEPENDS ${output})
  install(FILES ${output} DESTINATION ${destination})
endfunction()

# A manual page from tools/man, installed compressed in the section its name ends with.
function(pimo_install_manual source)
  string(REGEX MATCH "[0-9]$" section ${source})
  pimo_install_gzipped(${source} ${CMAKE_INSTALL_MANDIR}/man${section})
endfunction()

# which-printer: the printer the programs would take and why, for the launcher's --help.
add_executable(which-printer ${CMAKE_CURRENT_LIST_DIR}/which_printer.cpp)
target_link_libraries(which-printer PRIVATE pimo_printer)
pimo_print_module_user(which-printer)
# which-data-dir: the data directory the launcher works in and why, by the rule pimo-clients uses too.
add_executable(which-data-dir ${CMAKE_CURRENT_LIST_DIR}/which_data_dir.cpp)
target_link_libraries(which-data-dir PRIVATE pimo_platform)

# Writes a launcher whose program and data directories are given relative to itself.
function(pimo_configure_launcher output programDir dataDir)
  set(LAUNCH_PROGRAM_DIR ${programDir})
  set(LAUNCH_DATA_DIR ${dataDir})
  set(LAUNCH_VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/tools/pimo-launcher.sh.in ${output} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()


# build/pimo-launch starts build/billboard and build/pimo with the data set of build/data.
pimo_configure_launcher(${CMAKE_BINARY_DIR}/pimo-launch . data)

# The installed launcher: bin/pimo, the programs under libexec/pimo, the data under share/pimo.
file(RELATIVE_PATH installed_programs ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBEXECDIR}/pimo)
file(RELATIVE_PATH installed_data ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/pimo)
pimo_configure_launcher(${CMAKE_BINARY_DIR}/launcher/pimo ${installed_programs} ${installed_data})
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/pimo DESTINATION ${CMAKE_INSTALL_BINDIR})

foreach(program pimo billboard which-printer which-data-dir update-data-set)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pimo)
  endif()
endforeach()
# The PDF and CUPS back ends, which the programs look for beside themselves.
install(TARGETS pimo_print_module LIBRARY DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pimo)
# The data set checker is a user command of its own.
install(TARGETS pimo-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
pimo_install_manual(${CMAKE_SOURCE_DIR}/tools/man/pimo-check.1)
# So is the client file tool; it prints PDFs through the print module, which it
# finds beside its real self in libexec/pimo, so bin/ holds a link to it.
install(TARGETS pimo-clients RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/pimo)
file(CREATE_LINK ${installed_programs}/pimo-clients ${CMAKE_BINARY_DIR}/launcher/pimo-clients SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/launcher/pimo-clients DESTINATION ${CMAKE_INSTALL_BINDIR})
pimo_install_manual(${CMAKE_SOURCE_DIR}/tools/man/pimo-clients.1)

get_property(pimo_data_files GLOBAL PROPERTY PIMO_DATA_FILES)
install(FILES ${pimo_data_files} DESTINATION ${CMAKE_INSTALL_DATADIR}/pimo)
pimo_install_manual(${CMAKE_SOURCE_DIR}/tools/man/pimo.1)
pimo_install_manual(${CMAKE_SOURCE_DIR}/tools/man/pimo.5)
pimo_install_gzipped(${CMAKE_SOURCE_DIR}/tools/changelog ${CMAKE_INSTALL_DOCDIR})

# The font data compiled into the title program must travel with its acknowledgement;
# the copyright file is where a Debian system looks for the terms of every package.
install(FILES ${CMAKE_SOURCE_DIR}/billboard/HERSHEY-FONTS.txt ${CMAKE_SOURCE_DIR}/tools/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# cpack -G DEB in build/: a package for /usr whose library dependencies dpkg-shlibdeps works out
# from every program it holds, those under libexec too; the programs go in stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pimo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client questionnaire, profile and written report for salespeople and coaches")
set(CPACK_PACKAGE_DESCRIPTION "PIMO asks the user and each client 24 questions, finds each person's working\nstyle (Steady, Expressive, Analytical or Driving) and writes a report on how to\nwork with the client, shown full-screen in a terminal and printable.")
set(CPACK_PACKAGE_CONTACT "PIMO maintainers <pimo@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Not a library, so shlibdeps cannot see it: the font the printed pages are drawn in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
