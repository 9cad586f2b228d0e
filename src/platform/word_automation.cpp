/*
 * Supplies the error a join reports when no word processor can be driven, and the Qt platform's
 * sessions, each a new LibreOfficeWriter.
 */
#include "platform/word_automation.h"

#include "platform/office/libreoffice_writer.h"
#include "platform/platform.h"

WordError noWordProcessorError()
{
    return {WordErrorNumber::CannotCreate,
            QStringLiteral("No word processor is available: LibreOffice Writer is needed to join WORD lists.")};
}

std::unique_ptr<WordApplication> QtPlatform::createWordApplication()
{
    return std::make_unique<LibreOfficeWriter>();
}
