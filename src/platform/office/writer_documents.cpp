#include "platform/office/writer_documents.h"

#include "platform/office/writer_numbering.h"
#include "platform/office/writer_text.h"

#include <QFile>

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/task/XInteractionRequest.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <atomic>
#include <memory>
#include <utility>

using css::uno::Reference;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

const WordError noDocument{WordErrorNumber::InvalidArgument, QStringLiteral("No such document is open.")};

namespace {

// The copy of a document that the office's insertion does not take whole, stored by the office
// in the session's private folder and inserted in its place.
const QString insertedCopyName = QStringLiteral("inserted.odt");
const rtl::OUString textDocumentService("com.sun.star.text.TextDocument");
const rtl::OUString plainTextType("generic_Text");

// What a file the office reads only as plain text holds.
enum class PlainTextContent { Text, DamagedDocument, NoText };

// The office reads a file it knows no format of as plain text. That is right for a text file
// in a WORD list, wrong for anything else: a picture or a broken document would be joined as
// its bytes.
PlainTextContent plainTextContent(const QString &path)
{
    QFile file(path);
    // Unreadable now: the load that follows says why.
    if (!file.open(QIODevice::ReadOnly))
        return PlainTextContent::Text;
    const QByteArray head = file.read(64 * 1024);
    // A zip archive (.docx, .odt), a compound document (.doc) or RTF that the office cannot read.
    static const QByteArray signatures[] = {QByteArrayLiteral("PK\x03\x04"), QByteArrayLiteral("\xD0\xCF\x11\xE0"),
                                            QByteArrayLiteral("{\\rtf")};
    for (const QByteArray &signature : signatures)
        if (head.startsWith(signature))
            return PlainTextContent::DamagedDocument;
    return head.contains('\0') ? PlainTextContent::NoText : PlainTextContent::Text;
}

WordError notADocument(const QString &path)
{
    return {WordErrorNumber::FileAccess,
            QStringLiteral("The file %1 is not a document LibreOffice Writer can read.").arg(path)};
}

WordError damaged(const QString &path)
{
    return {WordErrorNumber::FileAccess,
            QStringLiteral("The document %1 is damaged: LibreOffice Writer could not read it.").arg(path)};
}

// Notes whether loading a document asked for its password, and declines every question.
class PasswordWatch : public cppu::WeakImplHelper1<css::task::XInteractionHandler> {
public:
    bool passwordAsked() const { return m_passwordAsked; }

    void SAL_CALL handle(const Reference<css::task::XInteractionRequest> &request) override
    {
        css::task::PasswordRequest password;
        if (request->getRequest() >>= password)
            m_passwordAsked = true;
        for (const Reference<css::task::XInteractionContinuation> &choice : request->getContinuations())
            if (const Reference<css::task::XInteractionAbort> abort(choice, UNO_QUERY); abort.is())
                abort->select();
    }

private:
    std::atomic<bool> m_passwordAsked{false};
};

// The arguments every load passes: hidden, macros never run, always a text document (a .csv
// too, not a spreadsheet), the listed documents read-only so that they are never locked.
css::uno::Sequence<css::beans::PropertyValue> loadArguments(bool readOnly)
{
    return properties({property("Hidden", css::uno::Any(true)),
                       property("MacroExecutionMode", css::uno::Any(sal_Int16(0))),
                       property("DocumentService", css::uno::Any(rtl::OUString("com.sun.star.text.TextDocument"))),
                       property("ReadOnly", css::uno::Any(readOnly))});
}

// The load arguments of a listed document, with the watch that is asked the load's questions.
css::uno::Sequence<css::beans::PropertyValue> watchedLoadArguments(const rtl::Reference<PasswordWatch> &watch)
{
    css::uno::Sequence<css::beans::PropertyValue> arguments = loadArguments(true);
    appendProperty(arguments,
                   property("InteractionHandler", css::uno::Any(Reference<css::task::XInteractionHandler>(watch.get()))));
    return arguments;
}

} // namespace

Reference<css::text::XText> OpenDocument::text() const
{
    return Reference<css::text::XTextDocument>(component, UNO_QUERY_THROW)->getText();
}

Reference<css::frame::XController> OpenDocument::controller() const
{
    return Reference<css::frame::XModel>(component, UNO_QUERY_THROW)->getCurrentController();
}

// A listed document, opened to be inserted: what its insertion must bring in.
struct WriterDocuments::Source {
    Reference<css::lang::XComponent> component;
    // The import filter its type detection names; empty when the office chooses.
    rtl::OUString filter;
    InsertedSize size;
};

WordError WriterDocuments::load(const rtl::OUString &url, const QString &path, bool readOnly)
{
    const Reference<css::frame::XComponentLoader> loader(m_office.desktop(), UNO_QUERY_THROW);
    Reference<css::lang::XComponent> component;
    try {
        component = loader->loadComponentFromURL(url, rtl::OUString("_blank"), 0, loadArguments(readOnly));
    } catch (const css::uno::Exception &) {
        return unreadable(path);
    }
    if (!component.is() || !Reference<css::text::XTextDocument>(component, UNO_QUERY).is()) {
        closeComponent(component);
        return unreadable(path);
    }
    m_documents.push_back({component, path, false, {}, {}, {}, false});
    m_active = int(m_documents.size()) - 1;
    return {};
}

int WriterDocuments::find(const WordDocumentRef &document) const
{
    if (document.index() > 0)
        return document.index() <= int(m_documents.size()) ? document.index() - 1 : -1;
    for (size_t i = 0; i < m_documents.size(); ++i)
        if (m_documents[i].path == document.pathOrName() || m_documents[i].name() == document.pathOrName())
            return int(i);
    return -1;
}

void WriterDocuments::close(int index)
{
    const Reference<css::lang::XComponent> component = m_documents[size_t(index)].component;
    m_documents.erase(m_documents.begin() + index);
    m_active = int(m_documents.size()) - 1;
    closeComponent(component);
}

void WriterDocuments::closeAll()
{
    // Forgotten first: should the office fail on one, none of them is spoken to again.
    const std::vector<OpenDocument> open = std::exchange(m_documents, {});
    m_active = -1;
    for (const OpenDocument &document : open)
        closeComponent(document.component);
}

// Why the office could not read the document at path, for the user.
WordError WriterDocuments::unreadable(const QString &path, std::optional<bool> passwordAsked)
{
    if (path.isEmpty())
        return automationError(QStringLiteral("LibreOffice Writer could not make a new document."));
    if (!m_office.officeRuns())
        return {WordErrorNumber::OfficeStopped,
                QStringLiteral("LibreOffice Writer crashed while reading the document %1.").arg(path)};
    if (QFile file(path); !file.open(QIODevice::ReadOnly))
        return {WordErrorNumber::FileAccess,
                QStringLiteral("The document %1 cannot be read: %2.").arg(path, file.errorString())};
    if (passwordAsked.value_or(false) || (!passwordAsked && asksForPassword(path)))
        return {WordErrorNumber::FileAccess, QStringLiteral("The document %1 is protected by a password.").arg(path)};
    if (detectedType(path).isEmpty())
        return notADocument(path);
    return damaged(path);
}

// The import filter the office's type detection names for a type, when it reads into a text
// document; empty otherwise (the load then leaves the choice to the office).
rtl::OUString WriterDocuments::textFilterFor(const rtl::OUString &type)
{
    const Reference<css::uno::XComponentContext> &remote = m_office.remote();
    const auto service = [&remote](const char *name) {
        return Reference<css::container::XNameAccess>(
            remote->getServiceManager()->createInstanceWithContext(rtl::OUString::createFromAscii(name), remote),
            UNO_QUERY_THROW);
    };
    const auto valueOf = [](const css::uno::Any &entry, const char *name) {
        css::uno::Sequence<css::beans::PropertyValue> values;
        entry >>= values;
        rtl::OUString value;
        for (const css::beans::PropertyValue &each : std::as_const(values))
            if (each.Name.equalsAscii(name))
                each.Value >>= value;
        return value;
    };
    const Reference<css::container::XNameAccess> types = service("com.sun.star.document.TypeDetection");
    if (type.isEmpty() || !types->hasByName(type))
        return {};
    const rtl::OUString filter = valueOf(types->getByName(type), "PreferredFilter");
    const Reference<css::container::XNameAccess> filters = service("com.sun.star.document.FilterFactory");
    if (filter.isEmpty() || !filters->hasByName(filter)
        || valueOf(filters->getByName(filter), "DocumentService") != textDocumentService)
        return {};
    return filter;
}

// Opens the document at path hidden and read-only through the filter its type detection
// names, to know what its insertion must bring in; the reason when it cannot be read.
WordError WriterDocuments::openSource(const QString &path, Source &source)
{
    const rtl::OUString type = toOU(detectedType(path));
    if (type.isEmpty())
        return unreadable(path);
    if (type == plainTextType) {
        const PlainTextContent content = plainTextContent(path);
        if (content == PlainTextContent::DamagedDocument)
            return damaged(path);
        if (content == PlainTextContent::NoText)
            return notADocument(path);
    }
    source.filter = textFilterFor(type);
    const rtl::Reference<PasswordWatch> watch(new PasswordWatch);
    css::uno::Sequence<css::beans::PropertyValue> arguments = watchedLoadArguments(watch);
    if (!source.filter.isEmpty())
        appendProperty(arguments, property("FilterName", css::uno::Any(source.filter)));
    try {
        source.component = Reference<css::frame::XComponentLoader>(m_office.desktop(), UNO_QUERY_THROW)
                               ->loadComponentFromURL(fileUrl(path), rtl::OUString("_blank"), 0, arguments);
    } catch (const css::uno::Exception &) {
        source.component.clear();
    }
    const Reference<css::text::XTextDocument> text(source.component, UNO_QUERY);
    if (!text.is()) {
        closeComponent(source.component);
        source.component.clear();
        return unreadable(path, watch->passwordAsked());
    }
    source.size.visibleBodyCharacters = visibleCharacters(text->getText()->getString());
    source.size.characters = characterCount(source.component);
    return {};
}

WordError WriterDocuments::insertWhole(OpenDocument &target, const QString &path, const WordInsertion &placement)
{
    Source source;
    if (const WordError error = openSource(path, source); error.failed())
        return error;
    const std::shared_ptr<void> closeSource(nullptr, [&source](void *) { closeComponent(source.component); });
    const Reference<css::text::XText> text = target.text();
    // A page style of its own starts the new page.
    plainParagraphAtEnd(text, target.holdsInsertedFile, placement.pageBreakBefore && placement.pageStyle.isEmpty());
    target.holdsInsertedFile = true;
    const auto atEnd = [&text] { return text->createTextCursorByRange(text->getEnd()); };
    // Where the text before the insertion ends, which the insertion leaves in place; none at the
    // start of the text.
    const Reference<css::text::XTextCursor> before = atEnd();
    const bool atStart = !before->goLeft(1, false);
    const auto marked = [&]() -> WordError {
        const Reference<css::text::XTextCursor> cursor =
            atStart ? text->createTextCursorByRange(text->getStart()) : before;
        if (!atStart)
            cursor->goRight(1, false);
        const Reference<css::text::XTextRange> start(cursor, UNO_QUERY_THROW);
        if (!placement.pageStyle.isEmpty())
            startOwnPageStyle(target.component, source.component, start, placement.pageStyle, target.madePageStyles);
        if (!placement.bookmark.isEmpty())
            target.startBookmarks << setBookmark(target.component, start, placement.bookmark);
        if (!placement.contentsEntry.isEmpty())
            markContentsEntry(target.component, start, placement.contentsEntry);
        if (!placement.ownNumbering.isEmpty())
            keepOwnNumbering(target.component, source.component, start, placement.ownNumbering);
        if (placement.startOnOddPage)
            target.oddPageStarts.push_back(start);
        return {};
    };
    if (insertedWhole(target.component, atEnd(), path, source.filter, source.size))
        return marked();
    const QString copy = m_office.sessionFilePath(insertedCopyName);
    Reference<css::frame::XStorable>(source.component, UNO_QUERY_THROW)
        ->storeToURL(fileUrl(copy), properties({property("FilterName", css::uno::Any(rtl::OUString("writer8"))),
                                               property("Overwrite", css::uno::Any(true))}));
    const bool whole = insertedWhole(target.component, atEnd(), copy, rtl::OUString("writer8"), source.size);
    // Should this fail, the copy goes with the session's folder.
    QFile::remove(copy);
    if (whole)
        return marked();
    return {WordErrorNumber::FileAccess,
            QStringLiteral("The document %1 could not be inserted whole: LibreOffice Writer took in less than its "
                           "%2 characters.")
                .arg(path)
                .arg(source.size.characters)};
}

bool WriterDocuments::asksForPassword(const QString &path)
{
    const rtl::Reference<PasswordWatch> watch(new PasswordWatch);
    try {
        closeComponent(Reference<css::frame::XComponentLoader>(m_office.desktop(), UNO_QUERY_THROW)
                           ->loadComponentFromURL(fileUrl(path), rtl::OUString("_blank"), 0, watchedLoadArguments(watch)));
    } catch (const css::uno::Exception &) {
        // A document that asks for a password fails to load once the question is declined.
    }
    return watch->passwordAsked();
}

QString WriterDocuments::detectedType(const QString &path)
{
    const Reference<css::uno::XComponentContext> &remote = m_office.remote();
    const Reference<css::document::XTypeDetection> detection(
        remote->getServiceManager()->createInstanceWithContext(rtl::OUString("com.sun.star.document.TypeDetection"),
                                                               remote),
        UNO_QUERY_THROW);
    css::uno::Sequence<css::beans::PropertyValue> descriptor = properties({property("URL", css::uno::Any(fileUrl(path)))});
    return fromOU(detection->queryTypeByDescriptor(descriptor, true));
}
