#include "join/pdf_outline.h"

#include <QTemporaryDir>
#include <QtTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>
#include <map>
#include <vector>

namespace {

// An outline item to put into a test PDF: its title, the page it leads to (0-based), how far up
// that page, and its items.
struct Item {
    QString title;
    int page;
    double top;
    std::vector<Item> kids;
};

QPDFObjectHandle destination(const std::vector<QPDFPageObjectHelper> &pages, int page, double top)
{
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    array.appendItem(pages[size_t(page)].getObjectHandle());
    array.appendItem(QPDFObjectHandle::newName("/XYZ"));
    array.appendItem(QPDFObjectHandle::newInteger(0));
    array.appendItem(QPDFObjectHandle::newReal(top, 1));
    array.appendItem(QPDFObjectHandle::newNull());
    return array;
}

// Makes the items the (open) children of parent, as a PDF writer does.
void addItems(QPDF &pdf, const std::vector<QPDFPageObjectHelper> &pages, QPDFObjectHandle parent,
              const std::vector<Item> &items)
{
    QPDFObjectHandle previous;
    for (const Item &item : items) {
        QPDFObjectHandle made = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        made.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(item.title.toStdString()));
        made.replaceKey("/Dest", destination(pages, item.page, item.top));
        made.replaceKey("/Parent", parent);
        if (previous.isInitialized()) {
            previous.replaceKey("/Next", made);
            made.replaceKey("/Prev", previous);
        } else {
            parent.replaceKey("/First", made);
        }
        parent.replaceKey("/Last", made);
        addItems(pdf, pages, made, item.kids);
        if (!item.kids.empty())
            made.replaceKey("/Count", QPDFObjectHandle::newInteger(int(item.kids.size())));
        previous = made;
    }
}

// A PDF of four pages with the outline items, the destinations "a" and the word processor's name
// for the bookmark "été_1" in its destination dictionary, and "b" in its name tree.
void writeTestPdf(const QString &path, const std::vector<Item> &outline)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper document(pdf);
    for (int page = 0; page < 4; ++page)
        document.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(QPDFObjectHandle::parse(
                             "<< /Type /Page /MediaBox [0 0 612 792] /Resources << >> >>"))),
                         false);
    const std::vector<QPDFPageObjectHelper> pages = document.getAllPages();
    QPDFObjectHandle dests = QPDFObjectHandle::newDictionary();
    dests.replaceKey("/a", destination(pages, 1, 700));
    dests.replaceKey("/25C325A9t25C325A95F1", destination(pages, 3, 700));
    pdf.getRoot().replaceKey("/Dests", dests);
    QPDFObjectHandle names = QPDFObjectHandle::newArray();
    names.appendItem(QPDFObjectHandle::newString("b"));
    names.appendItem(destination(pages, 2, 700));
    QPDFObjectHandle tree = QPDFObjectHandle::newDictionary();
    tree.replaceKey("/Names", names);
    QPDFObjectHandle nameDictionary = QPDFObjectHandle::newDictionary();
    nameDictionary.replaceKey("/Dests", pdf.makeIndirectObject(tree));
    pdf.getRoot().replaceKey("/Names", nameDictionary);
    QPDFObjectHandle root = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
    addItems(pdf, pages, root, outline);
    pdf.getRoot().replaceKey("/Outlines", root);
    QPDFWriter(pdf, QFile::encodeName(path).constData()).write();
}

// The outline of the PDF at path: each item as its title, the page it leads to (1-based) and its
// count when it has one, with its items in brackets.
QStringList outlineOf(const QString &path)
{
    QPDF pdf;
    pdf.processFile(QFile::encodeName(path).constData());
    std::map<QPDFObjGen, int> pageNumbers;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
        pageNumbers[page.getObjectHandle().getObjGen()] = int(pageNumbers.size()) + 1;
    const std::function<QStringList(std::vector<QPDFOutlineObjectHelper>)> describe =
        [&](std::vector<QPDFOutlineObjectHelper> items) {
            QStringList described;
            for (QPDFOutlineObjectHelper &item : items) {
                QString text = QStringLiteral("%1 %2").arg(QString::fromStdString(item.getTitle()))
                                   .arg(pageNumbers[item.getDestPage().getObjGen()]);
                if (item.getCount() != 0)
                    text += QStringLiteral(" (%1)").arg(item.getCount());
                if (const QStringList kids = describe(item.getKids()); !kids.isEmpty())
                    text += " [" + kids.join(", ") + "]";
                described << text;
            }
            return described;
        };
    QStringList outline = describe(QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines());
    outline.prepend(QStringLiteral("shown %1").arg(pdf.getRoot().getKey("/Outlines").getKey("/Count").getIntValueAsInt()));
    return outline;
}

} // namespace

class PdfOutlineTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString path(const QString &name) const { return m_folder.filePath(name); }

private Q_SLOTS:
    // The entries form the top level, in order, each at its destination, whether the PDF names it
    // in its destination dictionary or in its name tree; the PDF's own items go under the entry
    // before them (one high on the page of an entry's start but above it goes under the entry
    // before), those before the first entry stay first.
    void listsTheEntriesWithTheHeadingsUnderThem()
    {
        writeTestPdf(path("in.pdf"), {{"Contents", 0, 700, {}},
                                     {"A heading", 1, 500, {}},
                                     {"Above b", 2, 750, {}},
                                     {"B heading", 3, 700, {{"B sub", 3, 600, {}}}}});
        const QString reason =
            WritePdfWithOutline(path("in.pdf"), path("out.pdf"), {{"a.docx", "a"}, {"B\u00e4r \u00e9t\u00e9.odt", "b"}});
        QCOMPARE(reason, QString());
        QCOMPARE(outlineOf(path("out.pdf")),
                 QStringList({"shown 3", "Contents 1", "a.docx 2 (-2) [A heading 2, Above b 3]",
                              "B\u00e4r \u00e9t\u00e9.odt 3 (-2) [B heading 4 (1) [B sub 4]]"}));
    }

    // A PDF without an outline gets one; an entry without its destination, or a file that is no
    // PDF, writes nothing and says why.
    void writesAnOutlineOrSaysWhyNot()
    {
        writeTestPdf(path("bare.pdf"), {});
        QCOMPARE(WritePdfWithOutline(path("bare.pdf"), path("bare-out.pdf"), {{"b.doc", "b"}, {"a.doc", "a"}}), QString());
        QCOMPARE(outlineOf(path("bare-out.pdf")), QStringList({"shown 2", "b.doc 3", "a.doc 2"}));
        QCOMPARE(WritePdfWithOutline(path("bare.pdf"), path("named.pdf"), {{"\u00e9t\u00e9 1.odt", "\u00e9t\u00e9_1"}}),
                 QString());
        QCOMPARE(outlineOf(path("named.pdf")), QStringList({"shown 1", "\u00e9t\u00e9 1.odt 4"}));

        QCOMPARE(WritePdfWithOutline(path("bare.pdf"), path("missing.pdf"), {{"a.doc", "a"}, {"c.doc", "c"}}),
                 QStringLiteral("it has no destination named c"));
        QVERIFY(!QFile::exists(path("missing.pdf")));

        QFile notPdf(path("not.pdf"));
        QVERIFY(notPdf.open(QIODevice::WriteOnly) && notPdf.write("%PDF-1.7\nNo objects.") > 0);
        notPdf.close();
        QVERIFY(!WritePdfWithOutline(path("not.pdf"), path("not-out.pdf"), {{"a.doc", "a"}}).isEmpty());
        QVERIFY(!QFile::exists(path("not-out.pdf")));
    }
};

QTEST_GUILESS_MAIN(PdfOutlineTest)
#include "pdf_outline_test.moc"
