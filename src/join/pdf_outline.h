#pragma once

#include <QList>
#include <QString>

// An entry of a PDF's outline: its title, and the named destination of the PDF it leads to.
struct PdfOutlineEntry {
    QString title;
    QString destination;
};

// Writes the PDF at from as the new file to, with the entries, in order, as the top level of its
// outline, each leading to the page and place of its destination. The outline the PDF had (its
// headings) goes under the entry whose destination comes last before each of its items; items
// before the first destination stay before the entries. Returns the reason, for the user, when the
// PDF cannot be read, lacks a destination, or cannot be written and read back with the outline.
QString WritePdfWithOutline(const QString &from, const QString &to, const QList<PdfOutlineEntry> &entries);
