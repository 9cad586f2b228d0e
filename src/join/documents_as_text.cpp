/*
 * Finds the word-processor documents among a TEXT list's files by their bytes, then builds one
 * warning that names the first three of them by file name. The wording is singular or plural by
 * count.
 */
#include "join/documents_as_text.h"

#include "filelist/file_list.h"
#include "filelist/path_bytes.h"
#include "filelist/word_documents.h"
#include "persistence/list_file_format.h"

namespace {

constexpr qsizetype documentsNamedAtMost = 3;

QString fileNameOf(const QString &escapedPath)
{
    // lastIndexOf gives -1 when there is no slash, so the +1 makes the whole text the name.
    return escapedPath.mid(escapedPath.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QStringList DocumentsInTextList(const FileList &list)
{
    QStringList documents;
    if (list.listType() != ListType::Text)
        return documents;
    for (const ListRow &row : list.rows()) {
        const QByteArray path = rowPathBytes(row);
        // Files whose bytes cannot be read count as not documents.
        if (IsWordDocumentByContent(path).value_or(false))
            documents << EscapedPath(path);
    }
    return documents;
}

QString DocumentsAsTextWarning(const QStringList &documents)
{
    QStringList named;
    for (const QString &document : documents.first(qMin(documents.size(), documentsNamedAtMost)))
        named << fileNameOf(document);
    QString names;
    // With five documents, this gives "a, b, c and 2 more". With two, the text is "a and b"; with
    // one, it is just "a".
    if (documents.size() > documentsNamedAtMost)
        names = named.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(documents.size() - documentsNamedAtMost);
    else if (named.size() > 1)
        names = named.mid(0, named.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + named.constLast();
    else
        names = named.value(0);
    return documents.size() == 1
        ? names + QStringLiteral(" is a word-processor document; joined as text it makes a file no word processor opens.")
        : names + QStringLiteral(" are word-processor documents; joined as text they make a file no word processor opens.");
}
