# The Debian package, made by cpack through scripts/package.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillary)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop tool that joins many files into one")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Quillary builds a list of files, puts it in the wanted order and joins it
into one output file. TEXT lists are joined byte for byte, optionally
leaving out first or last lines and inserting a file between files; WORD
lists are joined through LibreOffice Writer. Lists are saved as .qly files.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Quillary developers <developers@quillary.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${QUILLARY_MAKER_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The pictures are SVG, drawn through Qt's SVG plugins, which the program does not link to.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libqt6svg6)
# Only WORD lists need the word processor. Its variant without a user interface lacks the
# interface files that reading a comment needs: a document with a comment ends that office.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libreoffice-writer)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
