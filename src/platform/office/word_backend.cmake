# The LibreOffice Writer session behind WordApplication, driven through UNO. The C++ headers of
# the UNO types it uses are generated from the installed type libraries at build time.
set(QUILLARY_OFFICE_PROGRAM_DIR /usr/lib/libreoffice/program)
set(QUILLARY_OFFICE_SDK_DIR /usr/lib/libreoffice/sdk)
find_program(QUILLARY_CPPUMAKER cppumaker HINTS ${QUILLARY_OFFICE_SDK_DIR}/bin NO_DEFAULT_PATH)
if(NOT QUILLARY_CPPUMAKER OR NOT EXISTS ${QUILLARY_OFFICE_PROGRAM_DIR}/types/offapi.rdb)
  message(FATAL_ERROR "The LibreOffice SDK is missing: run scripts/install-dependencies.sh")
endif()

set(QUILLARY_UNO_TYPES
  com.sun.star.beans.PropertyValue
  com.sun.star.beans.XMultiPropertyStates
  com.sun.star.beans.XPropertySet
  com.sun.star.bridge.UnoUrlResolver
  com.sun.star.bridge.XUnoUrlResolver
  com.sun.star.connection.NoConnectException
  com.sun.star.container.XEnumerationAccess
  com.sun.star.container.XNameAccess
  com.sun.star.document.XDocumentInsertable
  com.sun.star.document.XTypeDetection
  com.sun.star.document.XUndoManagerSupplier
  com.sun.star.frame.Desktop
  com.sun.star.frame.XComponentLoader
  com.sun.star.frame.XController
  com.sun.star.frame.XDesktop2
  com.sun.star.frame.XModel
  com.sun.star.frame.XStorable
  com.sun.star.lang.DisposedException
  com.sun.star.lang.XComponent
  com.sun.star.lang.XMultiComponentFactory
  com.sun.star.lang.XServiceInfo
  com.sun.star.lang.XTypeProvider
  com.sun.star.style.BreakType
  com.sun.star.task.PasswordRequest
  com.sun.star.task.XInteractionAbort
  com.sun.star.task.XInteractionHandler
  com.sun.star.text.ControlCharacter
  com.sun.star.text.XSentenceCursor
  com.sun.star.text.XTextContent
  com.sun.star.text.XTextDocument
  com.sun.star.text.XTextTable
  com.sun.star.text.XTextRangeCompare
  com.sun.star.text.XTextViewCursorSupplier
  com.sun.star.uno.DeploymentException
  com.sun.star.uno.XAggregation
  com.sun.star.uno.XComponentContext
  com.sun.star.uno.XWeak
  com.sun.star.util.XCloseable
  com.sun.star.view.XSelectionSupplier
)
list(TRANSFORM QUILLARY_UNO_TYPES PREPEND -T OUTPUT_VARIABLE QUILLARY_UNO_TYPE_OPTIONS)
set(QUILLARY_UNO_HEADERS ${CMAKE_BINARY_DIR}/uno-headers)
set(QUILLARY_UNO_STAMP ${QUILLARY_UNO_HEADERS}/generated.stamp)
add_custom_command(
  OUTPUT ${QUILLARY_UNO_STAMP}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QUILLARY_UNO_HEADERS}
  COMMAND ${QUILLARY_CPPUMAKER} -Gc -O${QUILLARY_UNO_HEADERS} ${QUILLARY_UNO_TYPE_OPTIONS}
          ${QUILLARY_OFFICE_PROGRAM_DIR}/types.rdb ${QUILLARY_OFFICE_PROGRAM_DIR}/types/offapi.rdb
  COMMAND ${CMAKE_COMMAND} -E touch ${QUILLARY_UNO_STAMP}
  DEPENDS ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Generating the UNO headers"
  VERBATIM)
add_custom_target(quillary_uno_headers DEPENDS ${QUILLARY_UNO_STAMP})
add_dependencies(quillary_core quillary_uno_headers)

# The files that include UNO headers; the watchdog, the pipe check and the network namespace
# need none.
set(QUILLARY_UNO_SOURCES
  uno_values.h uno_values.cpp
  writer_text.h writer_text.cpp
  office_session.h office_session.cpp
  writer_documents.h writer_documents.cpp
  libreoffice_writer.h libreoffice_writer.cpp
)
list(TRANSFORM QUILLARY_UNO_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(quillary_core PRIVATE ${QUILLARY_UNO_SOURCES})
target_sources(quillary_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/watchdog.h ${CMAKE_CURRENT_LIST_DIR}/watchdog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/office_pipe.h ${CMAKE_CURRENT_LIST_DIR}/office_pipe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/network_namespace.h ${CMAKE_CURRENT_LIST_DIR}/network_namespace.cpp
)
# Only the backend sees the UNO headers; they are not ours to keep free of warnings.
target_include_directories(quillary_core SYSTEM PRIVATE ${QUILLARY_UNO_HEADERS} /usr/include/libreoffice)
set_source_files_properties(${QUILLARY_UNO_SOURCES} TARGET_DIRECTORY quillary_core PROPERTIES
  COMPILE_DEFINITIONS "LINUX;UNX;CPPU_ENV=gcc3"
  OBJECT_DEPENDS ${QUILLARY_UNO_STAMP})
foreach(library uno_cppuhelpergcc3 uno_cppu uno_sal uno_salhelpergcc3)
  target_link_libraries(quillary_core PUBLIC ${QUILLARY_OFFICE_SDK_DIR}/lib/lib${library}.so)
endforeach()
target_link_options(quillary_core INTERFACE "LINKER:-rpath,${QUILLARY_OFFICE_PROGRAM_DIR}")

if(QUILLARY_SANITIZE)
  # LibreOffice's bridge builds the objects behind UNO interfaces with vtables of its own, which
  # the vptr check cannot read; the list names only LibreOffice's types.
  set_property(SOURCE ${QUILLARY_UNO_SOURCES} TARGET_DIRECTORY quillary_core APPEND PROPERTY
    COMPILE_OPTIONS -fsanitize-ignorelist=${PROJECT_SOURCE_DIR}/sanitizers/uno-types.ignorelist)
endif()
