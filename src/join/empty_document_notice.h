#pragma once

#include <QString>

// What stands in for a file or document stripped of everything it held, in an edited copy and
// in a WORD join alike, so that the output still shows where it went.
inline QString EmptyDocumentNotice(const QString &name)
{
    return QStringLiteral("Document \"%1\" is empty. Too many lines were stripped off!").arg(name);
}
