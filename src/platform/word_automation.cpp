#include "platform/word_automation.h"


WordError noWordProcessorError()
{
    return {WordErrorNumber::CannotCreate,
            QStringLiteral("No word processor is available: LibreOffice Writer is needed to join WORD lists.")};
}
