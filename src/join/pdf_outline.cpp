#include "join/pdf_outline.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// A bookmark's name as the word processor's PDF export names its destination: the name as a
// link's target, UTF-8 bytes beyond ASCII percent-encoded, then every character but an ASCII
// letter, digit or '-' as two hex digits ("a_b" becomes "a5Fb", "é" "25C325A9").
QString exportedDestinationName(const QString &bookmark)
{
    QString name;
    const auto hex = [](unsigned char byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(); };
    for (const char byte : bookmark.toUtf8()) {
        const auto unit = static_cast<unsigned char>(byte);
        if ((unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z') || (unit >= '0' && unit <= '9') || unit == '-')
            name += QLatin1Char(byte);
        else
            name += (unit >= 0x80 ? QStringLiteral("25") : QString()) + hex(unit);
    }
    return name;
}

// Where a destination leads: a page, and how far down it (the larger top, the higher on the page).
struct Place {
    size_t page = 0;
    double top = std::numeric_limits<double>::infinity();
};

bool comesBefore(const Place &one, const Place &other)
{
    return one.page < other.page || (one.page == other.page && one.top > other.top);
}

// A PDF being given its outline.
class OutlineWriter {
public:
    explicit OutlineWriter(QPDF &pdf) : m_pdf(pdf)
    {
        size_t index = 0;
        for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
            m_pageIndexes[page.getObjectHandle().getObjGen()] = index++;
    }

    // The explicit destination a named one stands for: a name in the document's destination
    // dictionary or a text in its name tree.
    std::optional<QPDFObjectHandle> namedDestination(QPDFOutlineDocumentHelper &outlines, const QString &name) const
    {
        for (const QString &written : {name, exportedDestinationName(name)}) {
            const std::string utf8 = written.toStdString();
            for (QPDFObjectHandle key : {QPDFObjectHandle::newName("/" + utf8), QPDFObjectHandle::newString(utf8)})
                if (const QPDFObjectHandle destination = outlines.resolveNamedDest(key); placeOf(destination))
                    return destination;
        }
        return std::nullopt;
    }

    // Where an explicit destination leads, when it names a page of the document.
    std::optional<Place> placeOf(QPDFObjectHandle destination) const
    {
        if (!destination.isArray() || destination.getArrayNItems() < 2)
            return std::nullopt;
        const auto page = m_pageIndexes.find(destination.getArrayItem(0).getObjGen());
        if (page == m_pageIndexes.end())
            return std::nullopt;
        Place place{page->second};
        // [page /XYZ left top zoom], [page /FitH top], [page /FitBH top]
        const std::string fit = destination.getArrayItem(1).isName() ? destination.getArrayItem(1).getName() : "";
        const int topAt = fit == "/XYZ" ? 3 : (fit == "/FitH" || fit == "/FitBH") ? 2 : -1;
        if (topAt > 0 && destination.getArrayItem(topAt).isNumber())
            place.top = destination.getArrayItem(topAt).getNumericValue();
        return place;
    }

    QPDFObjectHandle newItem(const QString &title, QPDFObjectHandle destination)
    {
        QPDFObjectHandle item = m_pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        item.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(title.toStdString()));
        item.replaceKey("/Dest", destination.shallowCopy());
        return item;
    }

    // Makes the items the children of parent, in order.
    static void adopt(QPDFObjectHandle parent, const std::vector<QPDFObjectHandle> &children)
    {
        for (size_t i = 0; i < children.size(); ++i) {
            QPDFObjectHandle child = children[i];
            child.replaceKey("/Parent", parent);
            if (i > 0)
                child.replaceKey("/Prev", children[i - 1]);
            else
                child.removeKey("/Prev");
            if (i + 1 < children.size())
                child.replaceKey("/Next", children[i + 1]);
            else
                child.removeKey("/Next");
        }
        if (children.empty()) {
            parent.removeKey("/First");
            parent.removeKey("/Last");
        } else {
            parent.replaceKey("/First", children.front());
            parent.replaceKey("/Last", children.back());
        }
    }

    // How many items show under children that are shown: each, and what an open one shows.
    static int shownWith(const std::vector<QPDFObjectHandle> &children)
    {
        int shown = 0;
        for (QPDFObjectHandle child : children) {
            QPDFObjectHandle count = child.getKey("/Count");
            shown += 1 + (count.isInteger() ? std::max(0, count.getIntValueAsInt()) : 0);
        }
        return shown;
    }

private:
    QPDF &m_pdf;
    std::map<QPDFObjGen, size_t> m_pageIndexes;
};

// Reads the PDF at path; warnings are the reader's own affair, not the user's.
void readPdf(QPDF &pdf, const QString &path)
{
    pdf.setSuppressWarnings(true);
    pdf.processFile(QFile::encodeName(path).constData());
}

QString withOutline(const QString &from, const QString &to, const QList<PdfOutlineEntry> &entries)
{
    QPDF pdf;
    readPdf(pdf, from);
    OutlineWriter writer(pdf);
    QPDFOutlineDocumentHelper outlines(pdf);
    std::vector<QPDFObjectHandle> documents;
    std::vector<Place> starts;
    for (const PdfOutlineEntry &entry : entries) {
        const std::optional<QPDFObjectHandle> destination = writer.namedDestination(outlines, entry.destination);
        if (!destination)
            return QStringLiteral("it has no destination named %1").arg(entry.destination);
        starts.push_back(*writer.placeOf(*destination));
        documents.push_back(writer.newItem(entry.title, *destination));
    }
    // The items the PDF had, each under the last entry that begins before it; one whose place is
    // not known stays with the item before it.
    std::vector<QPDFObjectHandle> before;
    std::vector<std::vector<QPDFObjectHandle>> under(documents.size());
    std::vector<QPDFObjectHandle> *group = &before;
    for (QPDFOutlineObjectHelper &item : outlines.getTopLevelOutlines()) {
        if (const std::optional<Place> place = writer.placeOf(item.getDest())) {
            group = &before;
            for (size_t i = 0; i < starts.size() && !comesBefore(*place, starts[i]); ++i)
                group = &under[i];
        }
        group->push_back(item.getObjectHandle());
    }
    for (size_t i = 0; i < documents.size(); ++i) {
        OutlineWriter::adopt(documents[i], under[i]);
        // Closed: the list shows one entry per document, its headings a click away.
        if (!under[i].empty())
            documents[i].replaceKey("/Count", QPDFObjectHandle::newInteger(-OutlineWriter::shownWith(under[i])));
    }
    std::vector<QPDFObjectHandle> topLevel = before;
    topLevel.insert(topLevel.end(), documents.begin(), documents.end());
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    OutlineWriter::adopt(root, topLevel);
    root.replaceKey("/Count", QPDFObjectHandle::newInteger(OutlineWriter::shownWith(topLevel)));
    pdf.getRoot().replaceKey("/Outlines", root);
    QPDFWriter(pdf, QFile::encodeName(to).constData()).write();

    // Read back: the entries end the outline's top level, each leading to a page.
    QPDF written;
    readPdf(written, to);
    std::vector<QPDFOutlineObjectHelper> top = QPDFOutlineDocumentHelper(written).getTopLevelOutlines();
    if (top.size() != topLevel.size())
        return QStringLiteral("its outline could not be read back");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        QPDFOutlineObjectHelper &item = top[top.size() - size_t(entries.size()) + size_t(i)];
        if (QString::fromStdString(item.getTitle()) != entries[i].title || item.getDestPage().isNull())
            return QStringLiteral("its outline could not be read back");
    }
    return {};
}

} // namespace

QString WritePdfWithOutline(const QString &from, const QString &to, const QList<PdfOutlineEntry> &entries)
{
    try {
        return withOutline(from, to, entries);
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    }
}
