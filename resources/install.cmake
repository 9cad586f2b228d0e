# The installed program: <prefix>/lib/quillary is a program folder like build/bin (the program,
# the join script interpreter, the distributed Settings.ini and ReadMe.htm), and
# <prefix>/bin/quillary links to the program, which finds its folder through the link.
install(TARGETS quillary quillary-script RUNTIME DESTINATION ${QUILLARY_INSTALL_PROGRAM_DIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/Settings.ini ${CMAKE_CURRENT_LIST_DIR}/ReadMe.htm
        DESTINATION ${QUILLARY_INSTALL_PROGRAM_DIR})
# A relative link, so that the tree stays right wherever it is unpacked (DESTDIR, a package).
install(CODE "
  set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/quillary\")
  message(STATUS \"Installing: \${link}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
  file(CREATE_LINK \"../${QUILLARY_INSTALL_PROGRAM_DIR}/quillary\" \"\${link}\" SYMBOLIC)
")
