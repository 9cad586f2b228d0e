#pragma once

#include "platform/office/office_session.h"
#include "platform/office/writer_placement.h"

#include <QFileInfo>
#include <QStringList>

#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/text/XText.hpp>

#include <optional>
#include <vector>

extern const WordError noDocument;

struct OpenDocument {
    css::uno::Reference<css::lang::XComponent> component;
    QString path;
    // Whether a file was inserted into it: the next one starts a paragraph of its own.
    bool holdsInsertedFile = false;
    // The page styles made for the files inserted into it.
    std::vector<MadePageStyle> madePageStyles;
    // Where the files to start on an odd page begin, in order.
    std::vector<css::uno::Reference<css::text::XTextRange>> oddPageStarts;
    // The bookmarks set where the files inserted into it begin, in order.
    QStringList startBookmarks;
    // Whether it has the contents that insertContents makes.
    bool hasContents = false;

    css::uno::Reference<css::text::XText> text() const;
    css::uno::Reference<css::frame::XController> controller() const;
    QString name() const { return QFileInfo(path).fileName(); }
};

// The documents a session has open, the last opened being the active one: loaded hidden and
// never saved back, with the reason, for the user, when the office cannot read one; and the
// documents inserted into them whole.
class WriterDocuments {
public:
    explicit WriterDocuments(OfficeSession &office) : m_office(office) {}

    // Loads the document at url (a new one when path is empty) and makes it the active one.
    WordError load(const rtl::OUString &url, const QString &path, bool readOnly);
    OpenDocument *activeDocument() { return m_active >= 0 ? &m_documents[size_t(m_active)] : nullptr; }
    // The index of the document, or -1 when it is not open.
    int find(const WordDocumentRef &document) const;
    OpenDocument &at(int index) { return m_documents[size_t(index)]; }
    // Closes the document unsaved; the last one left becomes the active one.
    void close(int index);
    void closeAll();

    // Inserts the document at path whole at the end of the target: through the import filter its
    // type detection names, or, where the office's insertion leaves out part of it (it does for
    // some .docx and for flat OpenDocument files), through a copy the office stores of it; then
    // where it begins is marked as placement says.
    WordError insertWhole(OpenDocument &target, const QString &path, const WordInsertion &placement);
    // The office's name for the file's type, after looking into it; empty when it knows none.
    QString detectedType(const QString &path);

private:
    struct Source;
    WordError openSource(const QString &path, Source &source);
    rtl::OUString textFilterFor(const rtl::OUString &type);
    bool asksForPassword(const QString &path);
    WordError unreadable(const QString &path, std::optional<bool> passwordAsked = std::nullopt);

    OfficeSession &m_office;
    std::vector<OpenDocument> m_documents;
    int m_active = -1;
};
