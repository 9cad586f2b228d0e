#include "processes.h"
#include "scripted_platform.h"
#include "test_files.h"
#include "wizard_cancel_timing.h"
#include "temporary_settings.h"

#include "app/main_window.h"
#include "join/join_command.h"
#include "join/join_wizard.h"
#include "join/ready_word_session.h"
#include "join/word_session_thread.h"

#include "filelist/file_list.h"
#include "join/word_join.h"
#include "platform/office/libreoffice_writer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>

namespace {

// Runs a WORD join as the join engine does, with nothing that cancels it, and keeps its end.
class FinishingView : public JoinObserver {
public:
    QString output;
    int finishedCount = 0;
    QStringList leftOut;
    // Runs after each document, with the number of documents done.
    std::function<void(qint64 progress)> afterDocument;

    JoinOutcome join(const FileList &list, const EditingOptions &options = {})
    {
        WordJoinRequest request;
        request.outputPath = output;
        request.readOptions = [options] { return options; };
        const WordJoinResult result = JoinWordList(list, request, *this);
        leftOut = result.leftOut;
        ++finishedCount;
        return result.outcome;
    }

    void progressed(const JoinProgress &progress) override
    {
        // A listed document counts at least 1 KB: a written size of 0 starts the join again.
        if (afterDocument && progress.listedKilobytesDone > 0)
            afterDocument(progress.filesDone);
    }
    void finished(JoinOutcome) override {}
};

// The markers ("Marker sentence DOCX.") in a document package's main part, in order, read by
// unzipping it: no office between the join and the check.
// The text of a package's main part, its markup left out.
QString mainPartText(const QString &package, const QString &mainPart)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-p", package, mainPart});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0)
        return QStringLiteral("<unzip failed>");
    return QString::fromUtf8(unzip.readAllStandardOutput()).remove(QRegularExpression("<[^>]*>"));
}

QStringList markersIn(const QString &text)
{
    QStringList markers;
    QRegularExpressionMatchIterator found = QRegularExpression("Marker sentence (\\w+)\\.").globalMatch(text);
    while (found.hasNext())
        markers << found.next().captured(1);
    return markers;
}

// A one-pixel picture, the bytes of a real PNG file.
QByteArray pngBytes()
{
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==");
}

// A flat OpenDocument text holding the body given, with the styles its lists use.
QByteArray flatDocument(const QByteArray &body)
{
    // Plain literals: moc does not follow raw strings that hold an XML declaration.
    const QByteArray namespaces =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
        "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document " + namespaces
           + " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
             "<office:automatic-styles><text:list-style style:name=\"L1\">"
             "<text:list-level-style-number text:level=\"1\" style:num-format=\"1\" style:num-suffix=\".\"/>"
             "</text:list-style></office:automatic-styles><office:body><office:text>"
           + body + "</office:text></office:body></office:document>\n";
}

// A flat OpenDocument text whose page style has the page layout properties given, a header on
// every page (none when empty) and a different one on the first page (none when empty), and whose
// paragraphs of style "Break" start a new page.
QByteArray pagedDocument(const QByteArray &layout, const QByteArray &header, const QByteArray &firstHeader,
                         const QByteArray &body)
{
    const QByteArray namespaces =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"";
    const QByteArray headers = (header.isEmpty() ? QByteArray() : "<style:header><text:p>" + header + "</text:p></style:header>")
                               + (firstHeader.isEmpty() ? QByteArray()
                                                        : "<style:header-first><text:p>" + firstHeader
                                                              + "</text:p></style:header-first>");
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document " + namespaces
           + " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
             "<office:automatic-styles><style:page-layout style:name=\"pm1\"><style:page-layout-properties "
           + layout
           + "/><style:header-style/></style:page-layout><style:style style:name=\"Break\" style:family=\"paragraph\">"
             "<style:paragraph-properties fo:break-before=\"page\"/></style:style></office:automatic-styles>"
             "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
           + headers + "</style:master-page></office:master-styles><office:body><office:text>" + body
           + "</office:text></office:body></office:document>\n";
}

// A flat OpenDocument text with the styles and the body given, headings "Heading 1" and "Heading 2".
QByteArray styledDocument(const QByteArray &styles, const QByteArray &body)
{
    const QByteArray namespaces =
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document " + namespaces
           + " office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:styles>"
             "<style:style style:name=\"Heading_20_1\" style:display-name=\"Heading 1\" style:family=\"paragraph\" "
             "style:default-outline-level=\"1\"/><style:style style:name=\"Heading_20_2\" style:display-name=\"Heading 2\" "
             "style:family=\"paragraph\" style:default-outline-level=\"2\"/>"
           + styles + "</office:styles><office:body><office:text>" + body
           + "</office:text></office:body></office:document>\n";
}

QByteArray heading(int level, const QByteArray &text)
{
    const QByteArray number = QByteArray::number(level);
    return "<text:h text:style-name=\"Heading_20_" + number + "\" text:outline-level=\"" + number + "\">" + text + "</text:h>";
}

// The names of the bookmarks, in document order, and of the master pages (page styles) of a flat
// OpenDocument text.
QStringList namesOf(const QByteArray &flat, const QString &element)
{
    QStringList names;
    QXmlStreamReader reader(flat);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == element)
            names << reader.attributes().value(element == "style:master-page" ? "style:name" : "text:name").toString();
    return names;
}

// The lines of the table of contents of a flat OpenDocument text, a tab as a space.
QStringList contentsLines(const QByteArray &flat)
{
    QStringList lines;
    QXmlStreamReader reader(flat);
    bool inBody = false;
    while (!reader.atEnd()) {
        reader.readNext();
        const QStringView name = reader.qualifiedName();
        if (name == QLatin1String("text:index-body"))
            inBody = reader.isStartElement();
        else if (inBody && reader.isStartElement() && name == QLatin1String("text:p"))
            lines << QString();
        else if (inBody && reader.isStartElement() && name == QLatin1String("text:tab"))
            lines.last() += ' ';
        else if (inBody && reader.isCharacters() && !reader.isWhitespace() && !lines.isEmpty())
            lines.last() += reader.text();
    }
    return lines;
}

// What a program printed, run to its end.
QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("<%1 did not finish>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The pages of a PDF file: their sizes as the PDF tools print them ("595.304 x 841.89") and their text.
struct PdfPage {
    QString size;
    QString text;
};
QList<PdfPage> pdfPages(const QString &pdf)
{
    const QString info = outputOf("pdfinfo", {"-f", "1", "-l", "9999", pdf});
    QList<PdfPage> pages;
    const QRegularExpression sizeLine("^Page +(\\d+) size: +([0-9.]+ x [0-9.]+)", QRegularExpression::MultilineOption);
    for (QRegularExpressionMatchIterator sizes = sizeLine.globalMatch(info); sizes.hasNext();) {
        const QRegularExpressionMatch size = sizes.next();
        pages.append({size.captured(2), outputOf("pdftotext", {"-f", size.captured(1), "-l", size.captured(1), pdf, "-"})});
    }
    return pages;
}

// The outline of a PDF file as qpdf reads it: each entry as its title and the page it leads to,
// with its entries under it in brackets.
QStringList pdfOutline(const QString &pdf)
{
    const std::function<QStringList(const QJsonArray &)> entries = [&entries](const QJsonArray &items) {
        QStringList found;
        for (const QJsonValue &item : items) {
            QString entry = QStringLiteral("%1 %2").arg(item["title"].toString()).arg(item["destpageposfrom1"].toInt());
            if (const QStringList under = entries(item["kids"].toArray()); !under.isEmpty())
                entry += " [" + under.join(", ") + "]";
            found << entry;
        }
        return found;
    };
    return entries(QJsonDocument::fromJson(outputOf("qpdf", {"--json", "--json-key=outlines", pdf}).toUtf8())["outlines"].toArray());
}

// What the structure checks count in a flat OpenDocument text, by element; "table in frame"
// counts tables inside a text box.
QMap<QString, int> countParts(const QByteArray &flat)
{
    static const QStringList counted{"table:table", "draw:text-box", "text:list-item", "text:changed-region",
                                     "office:annotation", "text:note", "text:section", "draw:image"};
    QMap<QString, int> counts;
    int framesOpen = 0;
    QXmlStreamReader reader(flat);
    while (!reader.atEnd()) {
        reader.readNext();
        const QString name = reader.qualifiedName().toString();
        if (reader.isStartElement()) {
            if (counted.contains(name))
                ++counts[name];
            if (name == "draw:text-box")
                ++framesOpen;
            if (name == "table:table" && framesOpen > 0)
                ++counts["table in frame"];
        } else if (reader.isEndElement() && name == "draw:text-box") {
            --framesOpen;
        }
    }
    return counts;
}

// The texts of the paragraphs that start a new page, in a flat OpenDocument text.
QStringList paragraphsStartingPages(const QByteArray &flat)
{
    QStringList breakingStyles;
    QStringList found;
    QString style;
    QXmlStreamReader reader(flat);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = reader.qualifiedName().toString();
        if (name == "style:style")
            style = reader.attributes().value("style:name").toString();
        else if (name == "style:paragraph-properties" && reader.attributes().value("fo:break-before") == QLatin1String("page"))
            breakingStyles << style;
        else if (name == "text:p" && breakingStyles.contains(reader.attributes().value("text:style-name").toString()))
            found << reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    return found;
}

// Word documents with what used to carry over into the next document or go missing, by name.
const QList<std::pair<QString, QByteArray>> structureBodies{
    {"box", R"(<text:p>Box document.<draw:frame draw:name="Box" text:anchor-type="paragraph" svg:width="5cm" svg:height="1cm"><draw:text-box><text:p>Inside the box.</text:p></draw:text-box></draw:frame></text:p>)"},
    {"table", R"(<table:table table:name="Grid"><table:table-column table:number-columns-repeated="2"/><table:table-row><table:table-cell><text:p>Cell one.</text:p></table:table-cell><table:table-cell><text:p>Cell two.</text:p></table:table-cell></table:table-row></table:table><text:p>After the table.</text:p>)"},
    {"list", R"(<text:p>List intro.</text:p><text:list text:style-name="L1"><text:list-item><text:p>Item one.</text:p></text:list-item><text:list-item><text:p>Item two.</text:p></text:list-item></text:list>)"},
    {"plain", R"(<text:section text:name="Part"><text:p>In a section.</text:p></text:section><text:p>Plain one.<draw:frame draw:name="Dot" text:anchor-type="as-char" svg:width="0.5cm" svg:height="0.5cm"><draw:image><office:binary-data>iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==</office:binary-data></draw:image></draw:frame><text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>A footnote.</text:p></text:note-body></text:note></text:p><text:p>Plain two.</text:p>)"},
    {"tracked", R"(<text:tracked-changes><text:changed-region text:id="c1"><text:insertion><office:change-info><dc:creator>Ann</dc:creator><dc:date>2026-01-01T10:00:00</dc:date></office:change-info></text:insertion></text:changed-region></text:tracked-changes><text:p>Kept <text:change-start text:change-id="c1"/>inserted<text:change-end text:change-id="c1"/> words.</text:p>)"},
    {"comment", R"(<text:p>Before the remark.<office:annotation><dc:creator>Ann</dc:creator><text:p>A remark.</text:p></office:annotation> After the remark.</text:p>)"},
};

// The texts of the paragraphs and headings of a flat OpenDocument text, in document order, with
// what they hold (a box, a note, a comment) in their text; runs of white space count as one space.
QStringList paragraphTexts(const QByteArray &flat)
{
    QStringList texts;
    QXmlStreamReader reader(flat);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.qualifiedName() == QLatin1String("text:p") || reader.qualifiedName() == QLatin1String("text:h"))
            if (const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                !text.isEmpty())
                texts << text;
    }
    return texts;
}

// The non-empty lines of a text, trimmed.
QStringList lines(const QString &text)
{
    QStringList found;
    for (const QString &line : text.split('\n'))
        if (!line.trimmed().isEmpty())
            found << line.trimmed();
    return found;
}

// Set to a folder, the test program runs a join of that folder's a.rtf and b.odt into out.doc,
// with the folder's "private" folder as its own, and is killed by the test in the middle.
const char childJoinVariable[] = "QUILLARY_TEST_JOIN_UNTIL_KILLED";

int joinUntilKilled(const QString &folder)
{
    ScriptedPlatform platform;
    platform.tempFolder = folder + "/private";
    platform.wordFactory = [] { return std::make_unique<LibreOfficeWriter>(); };
    FileList list;
    list.AppendListItem(folder + "/a.rtf");
    list.AppendListItem(folder + "/b.odt");
    FinishingView view;
    view.output = folder + "/out.doc";
    view.afterDocument = [](qint64) {
        QFile standardOutput;
        if (standardOutput.open(stdout, QIODevice::WriteOnly))
            standardOutput.write("joining\n");
        standardOutput.flush();
        for (;;)
            ::pause();
    };
    view.join(list);
    return 1;
}

// Set to a folder, the test program keeps a session ready for a WORD list, with the folder's
// "private" folder as its own, says "idle" once its office has started, and waits to be killed.
const char idleOfficeVariable[] = "QUILLARY_TEST_IDLE_OFFICE";

int keepOfficeUntilKilled(const QString &folder)
{
    ScriptedPlatform platform;
    platform.tempFolder = folder + "/private";
    platform.wordFactory = [] { return std::make_unique<LibreOfficeWriter>(); };
    FileList list;
    ReadyWordSession ready(list);
    list.StartNewList(ListType::Word);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!ready.session() || ready.session()->starting())
            return;
        QFile standardOutput;
        if (standardOutput.open(stdout, QIODevice::WriteOnly))
            standardOutput.write("idle\n");
        standardOutput.flush();
        for (;;)
            ::pause();
    });
    poll.start(50);
    return QCoreApplication::exec();
}

// A TCP listener on the loopback address that never answers: whoever connects is only counted.
class Listener {
public:
    Listener()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), size) == 0 && ::listen(m_fd, 64) == 0
            && ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;

    int port() const { return m_port; }
    // The connections made so far.
    int connections()
    {
        for (int accepted; (accepted = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            ::close(accepted);
            ++m_connections;
        }
        return m_connections;
    }

private:
    int m_fd = -1;
    int m_port = 0;
    int m_connections = 0;
};

// The targets of the links in a flat OpenDocument text.
QStringList linkTargets(const QByteArray &flat)
{
    QStringList targets;
    QXmlStreamReader reader(flat);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == QLatin1String("text:a"))
            targets << reader.attributes().value(QStringLiteral("xlink:href")).toString();
    return targets;
}

// The office's lock files in these folders.
QStringList lockFiles(const QStringList &folders)
{
    QStringList found;
    for (const QString &folder : folders)
        for (const QString &name : QDir(folder).entryList({".~lock.*"}, QDir::Files | QDir::Hidden))
            found << folder + "/" + name;
    return found;
}

const QRegularExpression keptProfileName("^office-profile-\\d+$");

// What joins left in a private folder besides the office profiles kept for the next join, and
// anything of a session those still hold.
QStringList leftBehind(const QString &folder)
{
    QStringList left;
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (!keptProfileName.match(name).hasMatch())
            left << name;
        for (const char *sessionPart : {"tmp", "session"})
            if (QFileInfo::exists(folder + "/" + name + "/" + sessionPart))
                left << name + "/" + sessionPart;
    }
    return left;
}

int killProcessesMentioning(const QString &text)
{
    int killed = 0;
    for (const pid_t pid : processesMentioning(text))
        if (::kill(pid, SIGKILL) == 0)
            ++killed;
    return killed;
}

} // namespace

// Joins documents that LibreOffice made and reads the output back through LibreOffice itself.
class LibreOfficeJoinTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_readerProfile;
    std::unique_ptr<ScriptedPlatform> m_platform;

    QString path(const QString &name) const { return m_folder.filePath(name); }

    // Runs a separate office to convert a document, so that the check does not trust the backend.
    QString readBackText(const QString &document)
    {
        return QString::fromUtf8(readBack(document, QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt")));
    }

    // The document as a separate office converts it to the format, its file named by the suffix.
    QByteArray readBack(const QString &document, const QString &format, const QString &suffix)
    {
        const QString outFolder = readBackFolder();
        QProcess office;
        office.setChildProcessModifier([] { ::setpgid(0, 0); });
        office.start(LibreOfficeWriter::officeProgram(),
                     {"--headless", "--norestore",
                      "-env:UserInstallation=" + QUrl::fromLocalFile(m_readerProfile.path()).toString(),
                      "--convert-to", format, "--outdir", outFolder, document});
        if (!office.waitForFinished(90000)) {
            ::kill(-pid_t(office.processId()), SIGKILL);
            office.waitForFinished();
            return "<the office did not finish converting>";
        }
        const QByteArray converted = readFile(outFolder + "/" + QFileInfo(document).completeBaseName() + "." + suffix);
        QDir(outFolder).removeRecursively();
        return converted;
    }

    QString readBackFolder() const { return path(QStringLiteral("readback")); }

    // Makes documents of other formats from text files, in one session of the backend.
    void convert(const QList<std::pair<QString, QString>> &fromTo)
    {
        LibreOfficeWriter writer;
        QCOMPARE(writer.create().description, QString());
        for (const auto &[from, to] : fromTo) {
            QCOMPARE(writer.documentsOpen(from).description, QString());
            QCOMPARE(writer.saveAs(WordDocumentRef::byPathOrName(from), to, to).description, QString());
            QCOMPARE(writer.close(WordDocumentRef::byPathOrName(to)).description, QString());
        }
        QCOMPARE(writer.quit().description, QString());
    }

    // Runs Join Files! on the window and closes the wizard once it has finished, as the user
    // would; the written size the wizard showed then, or an empty text.
    QString joinAndClose(MainWindow &window)
    {
        QString finishedLabel;
        QTimer closer;
        connect(&closer, &QTimer::timeout, [&] {
            auto *wizard = window.findChild<JoinWizard *>();
            auto *button = wizard ? wizard->findChild<QPushButton *>(QStringLiteral("CancelButton")) : nullptr;
            if (button && wizard->isVisible() && button->text() == QLatin1String("&Close")) {
                finishedLabel = wizard->findChild<QLabel *>(QStringLiteral("WrittenSizeLabel"))->text();
                button->click();
            }
        });
        closer.start(50);
        StartJoin(window);
        return finishedLabel;
    }

    QStringList folderEntries() const
    {
        return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Starts this test program as a child that joins a.rtf and b.odt and waits to be killed.
    void startChildJoin(QProcess &child) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(childJoinVariable, m_folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
    }

    // The office profile in use or left by a killed program (a profile whose office ended is
    // marked ready), and the pipes its record names.
    QString leftProfile() const
    {
        QStringList profiles;
        for (const QString &name : QDir(m_platform->tempFolder).entryList({"office-*"}, QDir::Dirs))
            if (!QFile::exists(m_platform->tempFolder + "/" + name + "/ready"))
                profiles << m_platform->tempFolder + "/" + name;
        return profiles.size() == 1 ? profiles[0] : QString();
    }
    QStringList recordedSockets() const
    {
        return QString::fromUtf8(readFileOrEmpty(leftProfile() + "/sockets")).split('\n', Qt::SkipEmptyParts);
    }

    // The join after a killed one: it succeeds and removes what the killed one left, the pipes
    // among it.
    void joinAgainClearing(const QString &output, const QStringList &sockets)
    {
        FileList list;
        QVERIFY(list.AppendListItem(path("a.rtf")));
        QVERIFY(list.AppendListItem(path("c.doc")));
        FinishingView view;
        view.output = output;
        view.join(list);
        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
        for (const QString &socket : sockets)
            QVERIFY2(!QFileInfo("/tmp/" + socket).exists(), qPrintable(socket));
        QVERIFY(QFile::remove(view.output));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (LibreOfficeWriter::officeProgram().isEmpty())
            QSKIP("LibreOffice is not installed (no soffice program): the real word processor cannot be tested");
        QVERIFY(m_folder.isValid());
        m_platform = std::make_unique<ScriptedPlatform>();
        m_platform->tempFolder = path("private");
        QVERIFY(QDir().mkpath(m_platform->tempFolder));
        m_platform->wordFactory = [] { return std::make_unique<LibreOfficeWriter>(); };

        writeFileOrFail(path("a.rtf"), "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}\\f0 Alpha one. Alpha two. Alpha three.\\par}");
        writeFileOrFail(path("b.txt"), "Beta one. Beta two. Beta three.\n");
        writeFileOrFail(path("c.txt"), "Gamma one.\n");
        writeFileOrFail(path("ins.csv"), "Between.\n");
        // One marker sentence in every format the office writes; the .docx both as the office's
        // "Word 2007-365" and as its "Office Open XML Text", which carry the document-properties
        // parts every .docx has, and one shaped as Word writes it.
        for (const char *format : {"doc", "docx", "odt", "rtf", "fodt"})
            writeFileOrFail(path(QStringLiteral("m-%1.fodt").arg(format)),
                      flatDocument("<text:p>Marker sentence " + QByteArray(format).toUpper() + ".</text:p>"));
        QVERIFY(QFile::rename(path("m-fodt.fodt"), path("marker.fodt")));
        writeFileOrFail(path("m-ooxml.fodt"), flatDocument("<text:p>Marker sentence OOXML.</text:p>"));
        QVERIFY(QFile::copy(QFINDTESTDATA("office/word-made.docx"), path("word-made.docx")));
        QVERIFY(QFile::copy(QFINDTESTDATA("office/word-hyperlinks.docx"), path("word-hyperlinks.docx")));
        QVERIFY(QFile::copy(QFINDTESTDATA("office/password.odt"), path("password.odt")));
        writeFileOrFail(path("five.fodt"), flatDocument(R"(<text:p>One one. Two two.</text:p><text:p/><table:table table:name="T"><table:table-column/><table:table-row><table:table-cell><text:p>Three three.</text:p></table:table-cell></table:table-row></table:table><text:p>Four four.</text:p><text:p>Five five.</text:p>)"));
        QList<std::pair<QString, QString>> conversions{
            {path("b.txt"), path("b.odt")}, {path("c.txt"), path("c.doc")}, {path("five.fodt"), path("five.docx")}};
        for (const char *format : {"doc", "docx", "odt", "rtf"})
            conversions.append({path(QStringLiteral("m-%1.fodt").arg(format)), path(QStringLiteral("marker.%1").arg(format))});
        // Word documents, and each of them as the office reads it back, as flat text.
        for (const auto &[name, body] : structureBodies) {
            writeFileOrFail(path(name + ".fodt"), flatDocument(body));
            conversions.append({path(name + ".fodt"), path(name + ".docx")});
            conversions.append({path(name + ".docx"), path(name + ".docx.fodt")});
        }
        // Documents with pages of their own: a portrait one with a header, a landscape one with
        // another header and a first-page header, one without a header.
        const QByteArray a4 = R"(fo:page-width="21cm" fo:page-height="29.7cm" style:print-orientation="portrait")";
        writeFileOrFail(path("portrait.fodt"), pagedDocument(a4, "Portrait header", {}, "<text:p>Portrait one.</text:p>"));
        writeFileOrFail(path("landscape.fodt"),
                        pagedDocument(R"(fo:page-width="29.7cm" fo:page-height="21cm" style:print-orientation="landscape")",
                                      "Landscape header", "Landscape first header",
                                      R"(<text:p>Landscape one.</text:p><text:h text:style-name="Break" text:outline-level="1">Landscape two.</text:h>)"));
        writeFileOrFail(path("bare.fodt"), pagedDocument(a4, {}, {}, "<text:p>Bare one.</text:p>"));
        // Numbering of their own: chapter numbering ("Chapter 1.", "1.1."), headings without
        // numbers, and two documents whose lists have the same list style.
        writeFileOrFail(path("chapters.fodt"),
                        styledDocument(R"(<text:outline-style style:name="Outline"><text:outline-level-style text:level="1" style:num-prefix="Chapter " style:num-suffix="." style:num-format="1"/><text:outline-level-style text:level="2" style:num-suffix="." style:num-format="1" text:display-levels="2"/></text:outline-style>)",
                                       heading(1, "Intro") + "<text:p>Chapter text.</text:p>" + heading(2, "Part")
                                           + heading(1, "Second")));
        writeFileOrFail(path("unnumbered.fodt"), styledDocument({}, heading(1, "Plain heading") + heading(2, "Plain sub")));
        for (const QByteArray list : {"one", "two"})
            writeFileOrFail(path("list-" + list + ".fodt"),
                            styledDocument(R"(<text:list-style style:name="Numbering_20_123" style:display-name="Numbering 123"><text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1"/></text:list-style>)",
                                           R"(<text:list text:style-name="Numbering_20_123"><text:list-item><text:p>Item )"
                                               + list + R"( a.</text:p></text:list-item><text:list-item><text:p>Item )" + list
                                               + " b.</text:p></text:list-item></text:list>"));
        conversions.append({{path("chapters.fodt"), path("chapters.docx")},
                            {path("unnumbered.fodt"), path("unnumbered.odt")},
                            {path("list-one.fodt"), path("list-one.odt")},
                            {path("list-two.fodt"), path("list-two.docx")}});
        conversions.append({{path("portrait.fodt"), path("portrait.docx")},
                            {path("landscape.fodt"), path("landscape.odt")},
                            {path("bare.fodt"), path("bare.odt")}});
        // One session for all: each office start costs seconds.
        convert(conversions);
        QVERIFY(readFile(path("b.odt")).startsWith("PK"));
        QProcess office;
        office.start(LibreOfficeWriter::officeProgram(),
                     {"--headless", "--norestore",
                      "-env:UserInstallation=" + QUrl::fromLocalFile(m_readerProfile.path()).toString(),
                      "--convert-to", "docx:Office Open XML Text", "--outdir", m_folder.path(), path("m-ooxml.fodt")});
        QVERIFY(office.waitForFinished(90000));
        QVERIFY(QFile::rename(path("m-ooxml.docx"), path("marker-ooxml.docx")));
        QVERIFY(readFile(path("marker-ooxml.docx")).contains("docProps/core.xml"));
        QVERIFY(readFile(path("c.doc")).startsWith("\xD0\xCF\x11\xE0"));
    }

    void joinsRealDocumentsWithInsertAndStripping()
    {
        const QStringList sources{path("a.rtf"), path("b.odt"), path("c.doc")};
        // Left by an office that was killed: it must not stop the join.
        writeFileOrFail(path(".~lock.b.odt#"), ",someone,host,01.01.2026 10:00,file:///home/someone/.config/libreoffice/4;");
        QList<QByteArray> before;
        FileList list;
        for (const QString &source : sources) {
            QVERIFY(list.AppendListItem(source));
            before << readFile(source);
        }
        const QStringList entriesBefore = folderEntries();
        FinishingView view;
        view.output = path("out/joined.doc");
        QVERIFY(QDir().mkpath(path("out")));
        QVERIFY(QDir().mkpath(path("insert")));
        QVERIFY(QFile::copy(path("ins.csv"), path("insert/ins.csv")));
        // Nothing is locked while the join runs, beside the sources, the insert file or the output.
        QStringList locksDuringJoin;
        view.afterDocument = [&](qint64) {
            QStringList locks = lockFiles({m_folder.path(), path("insert"), path("out")});
            locks.removeOne(path(".~lock.b.odt#"));
            locksDuringJoin << locks;
        };
        EditingOptions options;
        options.insertBetweenFiles = true;
        options.insertBetweenFilesValue = path("insert/ins.csv");
        options.stripFirstLines = true;
        options.stripFirstLinesValue = "1";
        options.stripLastLines = true;
        options.stripLastLinesValue = "1";
        options.skipFirstFile = true;
        view.join(list, options);

        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(view.finishedCount, 1);
        QVERIFY(readFile(view.output).startsWith("\xD0\xCF\x11\xE0"));
        // Each document starts a paragraph of its own.
        QCOMPARE(lines(readBackText(view.output)),
                 QStringList({"Alpha one. Alpha two. Alpha three.", "Between.", "Beta two.", "Between.",
                              "Document \"c.doc\" is empty. Too many lines were stripped off!"}));
        QCOMPARE(locksDuringJoin, QStringList());
        // Nothing but the output was added or changed: no temporary document, no lock file.
        QStringList expectedEntries = QStringList(entriesBefore) << "insert" << "out";
        expectedEntries.sort();
        QCOMPARE(folderEntries(), expectedEntries);
        QCOMPARE(QDir(path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"joined.doc"}));
        QCOMPARE(QDir(path("insert")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList({"ins.csv"}));
        for (int i = 0; i < sources.size(); ++i)
            QCOMPARE(readFile(sources[i]), before[i]);
        // The private office and its profile are gone.
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
    }

    // A document of every format the office writes, and a .docx shaped as Word writes it, joined
    // into .odt and .docx: every marker once, in list order.
    void joinsEveryFormatWholeAndInOrder_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("mainPart");
        QTest::newRow("odt") << "markers.odt" << "content.xml";
        QTest::newRow("docx") << "markers.docx" << "word/document.xml";
    }
    void joinsEveryFormatWholeAndInOrder()
    {
        QFETCH(QString, output);
        QFETCH(QString, mainPart);
        m_platform->messages.clear();
        FileList list;
        for (const char *name : {"marker.docx", "marker-ooxml.docx", "marker.doc", "marker.odt", "marker.fodt",
                                 "marker.rtf", "word-made.docx", "word-hyperlinks.docx"})
            QVERIFY(list.AppendListItem(path(name)));
        FinishingView view;
        view.output = path(output);
        view.join(list);

        QCOMPARE(m_platform->messages.size(), 0);
        const QString text = mainPartText(view.output, mainPart);
        QCOMPARE(markersIn(text), QStringList({"DOCX", "OOXML", "DOC", "ODT", "FODT", "RTF", "WORD"}));
        // A document Word itself saved, with its hyperlinks, last.
        const QString wordMade = QStringLiteral("Three hyperlinks: the first one here, the second one, and the third.");
        QCOMPARE(text.count(wordMade), 1);
        QVERIFY(text.indexOf(wordMade) > text.indexOf(QStringLiteral("Marker sentence WORD.")));
        QVERIFY(QFile::remove(view.output));
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
    }

    // A document that cannot go in whole fails the join naming it and why; nothing is published.
    void aDocumentThatCannotGoInWholeFailsNamingIt_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray docx = readFile(path("marker.docx"));
        QTest::newRow("damaged zip") << "zip.docx" << QByteArray("PK\x03\x04 this is no zip archive at all")
                                     << "is damaged";
        QTest::newRow("truncated .docx") << "truncated.docx" << docx.left(docx.size() / 2) << "is damaged";
        QTest::newRow("picture named .docx") << "picture.docx" << pngBytes() << "is not a document";
        QTest::newRow("password") << "password.odt" << QByteArray() << "is protected by a password";
    }
    void aDocumentThatCannotGoInWholeFailsNamingIt()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        m_platform->messages.clear();
        if (!content.isEmpty())
            writeFileOrFail(path(name), content);
        FileList list;
        QVERIFY(list.AppendListItem(path("a.rtf")));
        QVERIFY(list.AppendListItem(path(name)));
        FinishingView view;
        view.output = path("failed.odt");
        QCOMPARE(view.join(list), JoinOutcome::Failed);

        QCOMPARE(m_platform->messages.size(), 1);
        const QString &message = m_platform->messages[0].text;
        QVERIFY2(message.contains(path(name) + " " + reason), qPrintable(message));
        QVERIFY(!QFile::exists(view.output));
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
    }

    // An office that dies while it reads a document (killed here, each time it comes to b.odt,
    // after the first route and after the other) names that document; asked, the join goes on
    // without it in a new office.
    void theOthersAreJoinedWithoutADocumentThatCrashesTheOffice()
    {
        m_platform->messages.clear();
        m_platform->messageAnswers.enqueue(MessageAnswer::Yes);
        FileList list;
        for (const QString &source : {path("a.rtf"), path("b.odt"), path("c.doc")})
            QVERIFY(list.AppendListItem(source));
        FinishingView view;
        view.output = path("without.odt");
        int kills = 0;
        view.afterDocument = [&](qint64 progress) {
            if (progress == 1 && kills < 2 && killProcessesMentioning(m_platform->tempFolder) > 0)
                ++kills;
        };
        const JoinOutcome outcome = view.join(list);

        QCOMPARE(m_platform->messages.value(0).text, "LibreOffice Writer crashed while reading the document "
                                                         + path("b.odt") + ".\r\rJoin the other documents without it?");
        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(outcome, JoinOutcome::Joined);
        QCOMPARE(kills, 2);
        QCOMPARE(view.leftOut, QStringList{path("b.odt")});
        QCOMPARE(lines(readBackText(view.output)), QStringList({"Alpha one. Alpha two. Alpha three.", "Gamma one."}));
        QVERIFY(QFile::remove(view.output));
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
    }

    // An office killed in the middle of a join leaves nothing that stops the next one.
    void aJoinAfterTheOfficeWasKilledMidJoinSucceeds()
    {
        m_platform->messages.clear();
        FileList list;
        for (const QString &source : {path("a.rtf"), path("b.odt"), path("c.doc")})
            QVERIFY(list.AppendListItem(source));
        FinishingView killed;
        killed.output = path("killed.doc");
        int officesKilled = 0;
        killed.afterDocument = [&](qint64 progress) {
            if (progress == 1)
                officesKilled = killProcessesMentioning(m_platform->tempFolder);
        };
        killed.join(list);
        QVERIFY(officesKilled > 0);
        // The office died at b.odt, and again on the other route: asked whether to go on
        // without it (no), the join fails naming it.
        QCOMPARE(m_platform->messages.size(), 2);
        const QString crashed = "LibreOffice Writer crashed while reading the document " + path("b.odt") + ".";
        QCOMPARE(m_platform->messages[0].text, crashed + "\r\rJoin the other documents without it?");
        QCOMPARE(m_platform->messages[1].text,
                 QStringLiteral("Unexpected Error Occured!\r\rError Information:\r(462) %1\r").arg(crashed));
        QVERIFY(!QFile::exists(killed.output));
        QCOMPARE(killed.finishedCount, 1);

        m_platform->messages.clear();
        FinishingView view;
        view.output = path("killed.doc");
        view.join(list);
        QCOMPARE(m_platform->messages.size(), 0);
        QVERIFY(readFile(view.output).startsWith("\xD0\xCF\x11\xE0"));
        QCOMPARE(lockFiles({m_folder.path()}), QStringList({path(".~lock.b.odt#")}));
        QVERIFY(!QFile::exists(view.output + ".qly.tmp"));
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
        QVERIFY(QFile::remove(view.output));
    }

    // A program killed in the middle of a join takes its office with it; the next join removes
    // the profile and the temporary document it left.
    void aJoinAfterTheProgramWasKilledMidJoinClearsWhatItLeft()
    {
        m_platform->messages.clear();
        QProcess child;
        startChildJoin(child);
        QVERIFY(child.waitForReadyRead(120000));
        QCOMPARE(child.readAllStandardOutput(), QByteArray("joining\n"));
        // The temporary document lives in the join's own folder, never beside the output.
        QVERIFY(!QFile::exists(path("out.doc.qly.tmp")));
        const QStringList joinFolders = QDir(m_platform->tempFolder).entryList({"word-join-*"}, QDir::Dirs);
        QCOMPARE(joinFolders.size(), 1);
        QVERIFY(QFile::exists(m_platform->tempFolder + "/" + joinFolders[0] + "/out.doc.qly.tmp"));
        // The pipes the office made in the shared temporary folder, as its record names them.
        const QStringList sockets = recordedSockets();
        QCOMPARE(sockets.size(), 2);
        for (const QString &socket : sockets)
            QVERIFY2(QFileInfo("/tmp/" + socket).exists(), qPrintable(socket));
        // The office keeps its temporary files in its profile, not in the shared /tmp.
        QVERIFY(!QDir(leftProfile() + "/tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
        child.kill();
        QVERIFY(child.waitForFinished());
        // The office goes with the program.
        QTRY_COMPARE_WITH_TIMEOUT(processesMentioning(m_platform->tempFolder), QList<pid_t>(), 10000);
        QVERIFY(!QDir(m_platform->tempFolder).entryList({"office-*"}, QDir::Dirs).isEmpty());
        QVERIFY(!QDir(m_platform->tempFolder).entryList({"word-join-*"}, QDir::Dirs).isEmpty());

        joinAgainClearing(path("next.doc"), sockets);
        QVERIFY(!QFile::exists(path("out.doc.qly.tmp")));
        QVERIFY(!QFile::exists(path("out.doc")));
    }

    // A program killed while its office starts: the office's pipes were recorded before it
    // started, and the next join removes them with the profile.
    void aProgramKilledWhileTheOfficeStartsLeavesNothingAfterTheNextJoin()
    {
        m_platform->messages.clear();
        QProcess child;
        startChildJoin(child);
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(!processesMentioning(m_platform->tempFolder + "/office-").isEmpty(), 60000);
        child.kill();
        QVERIFY(child.waitForFinished());
        QTRY_COMPARE_WITH_TIMEOUT(processesMentioning(m_platform->tempFolder), QList<pid_t>(), 10000);
        const QStringList sockets = recordedSockets();
        QCOMPARE(sockets.size(), 2);
        joinAgainClearing(path("after-start.doc"), sockets);
    }

    // A document naming a picture on a server and a file beside it: the office never asks the
    // server, and the link leads to the file from the output's folder as it did from the
    // document's.
    void documentsReachNoAddressAndKeepTheirLinks()
    {
        m_platform->messages.clear();
        Listener server;
        QVERIFY(server.port() > 0);
        QVERIFY(QDir().mkpath(path("linking/sub")) && QDir().mkpath(path("joined")));
        writeFileOrFail(path("linking/sub/target.txt"), "Target.\n");
        writeFileOrFail(path("linking/source.fodt"),
                  flatDocument("<text:p>Linking one. <text:a xlink:type=\"simple\" xlink:href=\"sub/target.txt\">"
                               "the target</text:a></text:p><text:p><draw:frame draw:name=\"remote\" "
                               "text:anchor-type=\"as-char\" svg:width=\"2cm\" svg:height=\"2cm\"><draw:image "
                               "xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\" xlink:href=\"http://127.0.0.1:"
                               + QByteArray::number(server.port()) + "/picture.png\"/></draw:frame></text:p>"));
        convert({{path("linking/source.fodt"), path("linking/source.odt")}});
        FileList list;
        QVERIFY(list.AppendListItem(path("a.rtf")));
        QVERIFY(list.AppendListItem(path("linking/source.odt")));
        FinishingView view;
        view.output = path("joined/linked.odt");
        view.join(list);

        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(server.connections(), 0);
        // Where the link leads as another office reads the output: written again as a flat
        // document, relative to that document.
        const QStringList targets = linkTargets(readBack(view.output, QStringLiteral("fodt"), QStringLiteral("fodt")));
        QCOMPARE(targets.size(), 1);
        QCOMPARE(QUrl::fromLocalFile(readBackFolder() + "/linked.fodt").resolved(QUrl(targets[0])),
                 QUrl::fromLocalFile(path("linking/sub/target.txt")));
        QVERIFY(QFile::remove(view.output));
    }

    // Links planted where the temporary document used to be and at the output: the office writes
    // through neither, and the output's link is replaced by the joined document.
    void plantedLinksAreNotFollowed()
    {
        m_platform->messages.clear();
        FileList list;
        QVERIFY(list.AppendListItem(path("a.rtf")));
        QVERIFY(list.AppendListItem(path("c.doc")));
        writeFileOrFail(path("victim1"), "mine 1");
        writeFileOrFail(path("victim2"), "mine 2");
        QVERIFY(QFile::link(path("victim1"), path("linked.doc.qly.tmp")));
        QVERIFY(QFile::link(path("victim2"), path("linked.doc")));
        FinishingView view;
        view.output = path("linked.doc");
        view.join(list);
        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(readFile(path("victim1")), QByteArray("mine 1"));
        QCOMPARE(readFile(path("victim2")), QByteArray("mine 2"));
        QVERIFY(!QFileInfo(view.output).isSymLink());
        QVERIFY(readFile(view.output).startsWith("\xD0\xCF\x11\xE0"));
        for (const QString name : {"linked.doc", "linked.doc.qly.tmp", "victim1", "victim2"})
            QVERIFY(QFile::remove(path(name)));
    }

    // Cancel while the office is still starting: the join ends within a second, and the office,
    // its profile and the temporary document with it.
    void cancelDuringTheOfficeStartEndsTheJoinAtOnce()
    {
        m_platform->messages.clear();
        FileList list;
        list.StartNewList(ListType::Word);
        QVERIFY(list.AppendListItem(path("a.rtf")));
        QVERIFY(list.AppendListItem(path("b.odt")));
        JoinWizard wizard(nullptr, list,
                          std::make_unique<JoinEngine>(list, path("cancelled.doc"), [] { return EditingOptions(); }));
        const CancelTiming timing = cancelAndTime(wizard, 300, 60000);

        QVERIFY2(timing.cancelledAfterMs >= 0 && timing.cancelledAfterMs < 1000,
                 qPrintable(QString::number(timing.cancelledAfterMs)));
        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(processesMentioning(m_platform->tempFolder), QList<pid_t>());
        QVERIFY(!QFile::exists(path("cancelled.doc")));
        QVERIFY(!QFile::exists(path("cancelled.doc.qly.tmp")));
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
    }

    // Word documents with what used to carry over into the next document or go missing: a text
    // box, a table at the start, a list at the end, tracked changes, a comment, a footnote, a section,
    // a picture; and a file named .doc that holds no document. Everything arrives, in order, where
    // it belongs.
    void keepsEveryDocumentWholeAndInOrder()
    {
        m_platform->messages.clear();
        QStringList sources;
        for (const auto &[name, body] : structureBodies)
            sources << path(name + ".docx");
        writeFileOrFail(path("garbage.doc"), "Not a document at all.\n");
        FileList list;
        for (const QString &source : sources)
            QVERIFY(list.AppendListItem(source));
        QVERIFY(list.AppendListItem(path("garbage.doc")));
        FinishingView view;
        view.output = path("whole.fodt");
        view.join(list);

        QCOMPARE(m_platform->messages.size(), 1);
        QVERIFY2(m_platform->messages[0].text.endsWith("\r\r" + path("garbage.doc")),
                 qPrintable(m_platform->messages[0].text));
        QCOMPARE(m_platform->messages[0].icon, MessageIcon::Exclamation);
        // The sources as the office read them, saved again as flat text when the test began.
        QStringList sourceTexts;
        QMap<QString, int> sum;
        for (const auto &[name, body] : structureBodies) {
            const QByteArray asRead = readFile(path(name + ".docx.fodt"));
            sourceTexts << paragraphTexts(asRead);
            for (const auto &[part, count] : countParts(asRead).asKeyValueRange())
                sum[part] += count;
        }
        sourceTexts << "Not a document at all.";
        const QByteArray joined = readFile(view.output);
        QCOMPARE(paragraphTexts(joined), sourceTexts);
        // What the sources hold once read back from .docx (a text box comes back as a shape).
        for (const char *part : {"table:table", "text:list-item", "text:changed-region", "office:annotation",
                                 "text:note", "text:section", "draw:image"})
            QVERIFY2(sum.value(part) > 0, part);
        QCOMPARE(countParts(joined), sum);
    }

    // Stripping takes exactly the sentences asked for, counting those in a table; the second
    // document starts a new page.
    void stripsTheAskedSentences()
    {
        m_platform->messages.clear();
        FileList list;
        QVERIFY(list.AppendListItem(path("five.docx")));
        QVERIFY(list.AppendListItem(path("b.odt")));
        FinishingView view;
        view.output = path("stripped.fodt");
        EditingOptions options;
        options.stripFirstLines = true;
        options.stripFirstLinesValue = "1";
        options.stripLastLines = true;
        options.stripLastLinesValue = "1";
        options.pageBreakBetweenFiles = true;
        view.join(list, options);

        QCOMPARE(m_platform->messages.size(), 0);
        const QByteArray joined = readFile(view.output);
        QCOMPARE(paragraphTexts(joined), QStringList({"Two two.", "Three three.", "Four four.", "Beta two."}));
        QCOMPARE(paragraphsStartingPages(joined), QStringList({"Beta two."}));
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
    }

    void aDocumentThatCannotBeOpenedTakesTheErrorPath()
    {
        m_platform->messages.clear();
        FileList list;
        QVERIFY(list.AppendListItem(path("a.rtf")));
        QVERIFY(list.AppendListItem(path("missing.doc")));
        FinishingView view;
        view.output = path("failed.docx");
        view.join(list);

        QCOMPARE(m_platform->messages.size(), 1);
        QCOMPARE(m_platform->messages[0].text, QStringLiteral("Unexpected Error Occured!\r\rError Information:\r"
                                                              "(53) File not found: %1\r")
                                                   .arg(path("missing.doc")));
        QCOMPARE(view.finishedCount, 1);
        QVERIFY(!QFile::exists(view.output));
        QVERIFY(!QFile::exists(view.output + ".qly.tmp"));
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
    }

    // The whole road a user takes: Join Files! on a WORD list, the output dialog, the wizard.
    void joinsAWordListThroughTheJoinCommandAndWizard()
    {
        m_platform->messages.clear();
        TemporarySettings settings; // every editing option off
        MainWindow window;
        window.fileList().StartNewList(ListType::Word);
        for (const QString &source : {path("a.rtf"), path("b.odt"), path("c.doc")})
            QVERIFY(window.fileList().AppendListItem(source));
        window.fileList().UpdateListInfo();
        const QString output = path("wizard.doc");
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({output}));
        const QString finishedLabel = joinAndClose(window);

        QCOMPARE(m_platform->messages.size(), 0);
        QVERIFY(!finishedLabel.isEmpty());
        QVERIFY(finishedLabel != QLatin1String("[Cancelled]"));
        QStringList paragraphs;
        for (const QString &line : readBackText(output).split('\n'))
            if (!line.trimmed().isEmpty())
                paragraphs << line.trimmed();
        QCOMPARE(paragraphs, QStringList({"Alpha one. Alpha two. Alpha three.", "Beta one. Beta two. Beta three.",
                                          "Gamma one."}));
        QVERIFY(!QFile::exists(output + ".qly.tmp"));
    }

    // Each document keeps its pages, headers included, in a page style of its own (a section of
    // its own in .docx), a bookmark marks where it begins, and a contents page lists the
    // documents with their pages; the PDF shows the same pages.
    void keepsEachDocumentsPagesAndMarksWhereItBegins()
    {
        m_platform->messages.clear();
        FileList list;
        for (const char *name : {"portrait.docx", "landscape.odt", "bare.odt"})
            QVERIFY(list.AppendListItem(path(name)));
        EditingOptions options;
        options.keepPageLayout = true;
        options.bookmarkEachDocument = true;
        options.contentsPage = true;
        FinishingView view;
        for (const char *name : {"paged.odt", "paged.docx", "paged.pdf"}) {
            view.output = path(name);
            view.join(list, options);
        }
        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(view.finishedCount, 3);

        const QByteArray flat = readBack(path("paged.odt"), "fodt", "fodt");
        QCOMPARE(namesOf(flat, "text:bookmark"), QStringList({"portrait", "landscape", "bare"}));
        const QStringList pageStyles = namesOf(flat, "style:master-page");
        for (const char *name : {"portrait.docx", "landscape.odt", "bare.odt"})
            QVERIFY2(pageStyles.contains(name), qPrintable(pageStyles.join(", ")));
        const QString document = QString::fromUtf8(readBack(path("paged.docx"), "fodt", "fodt"));
        // Read back from .docx, the contents' links bring bookmarks of their own ("1%19bare.odt%19C").
        QCOMPARE(namesOf(document.toUtf8(), "text:bookmark").filter(QRegularExpression("^\\w+$")),
                 QStringList({"portrait", "landscape", "bare"}));
        QProcess unzip;
        unzip.start("unzip", {"-p", path("paged.docx"), "word/document.xml"});
        QVERIFY(unzip.waitForFinished(30000));
        const QByteArray mainPart = unzip.readAllStandardOutput();
        // The contents page's own section and one per document.
        QCOMPARE(mainPart.count("<w:sectPr"), 4);
        QCOMPARE(mainPart.count("w:orient=\"landscape\""), 1);

        // The contents, read from the output's index: its title, then each document with the page it begins on.
        QCOMPARE(contentsLines(flat), QStringList({"Contents", "portrait.docx 2", "landscape.odt 3", "bare.odt 5"}));

        // The contents, portrait, landscape (its first page with its first-page header), portrait
        // without a header.
        const QList<PdfPage> pages = pdfPages(path("paged.pdf"));
        QCOMPARE(pages.size(), 5);
        const QString portrait = "595.304 x 841.89", landscape = "841.89 x 595.304";
        const QList<std::pair<QString, QStringList>> expected{{portrait, {"Contents", "portrait.docx", "bare.odt"}},
                                                              {portrait, {"Portrait header", "Portrait one."}},
                                                              {landscape, {"Landscape first header", "Landscape one."}},
                                                              {landscape, {"Landscape header", "Landscape two."}},
                                                              {portrait, {"Bare one."}}};
        for (int page = 0; page < pages.size(); ++page) {
            QCOMPARE(pages[page].size, expected[page].first);
            for (const QString &text : expected[page].second)
                QVERIFY2(pages[page].text.contains(text), qPrintable(pages[page].text));
            QCOMPARE(pages[page].text.count("header"), page == 0 ? 0 : expected[page].second.size() - 1);
        }
        const QString pdfFromOdt = path("paged-odt.pdf");
        writeFileOrFail(pdfFromOdt, readBack(path("paged.odt"), "pdf", "pdf"));
        QCOMPARE(pdfPages(pdfFromOdt).size(), pages.size());
        // The contents' three lines are links in the PDF.
        QCOMPARE(outputOf("qpdf", {"--json", "--json-key=qpdf", path("paged.pdf")}).count("\"/Subtype\": \"/Link\""), 3);
        // Each bookmark a destination that links can name.
        const QString destinations = outputOf("pdfinfo", {"-dests", path("paged.pdf")});
        for (const char *name : {"portrait", "landscape", "bare"})
            QVERIFY2(destinations.contains(name), qPrintable(destinations));
        // The outline lists the documents at the pages they begin on, a document's headings under it.
        QCOMPARE(pdfOutline(path("paged.pdf")),
                 QStringList({"portrait.docx 2", "landscape.odt 3 [Landscape two. 4]", "bare.odt 5"}));
        for (const char *name : {"paged.odt", "paged.docx", "paged.pdf", "paged-odt.pdf"})
            QVERIFY(QFile::remove(path(name)));
    }

    // With the contents page on page 1, every document that would start on an even page gets a
    // blank page before it, and the contents give the pages the documents start on.
    void startsEachDocumentOnAnOddPage()
    {
        m_platform->messages.clear();
        FileList list;
        for (const char *name : {"portrait.docx", "landscape.odt", "bare.odt"})
            QVERIFY(list.AppendListItem(path(name)));
        EditingOptions options;
        options.oddPageStart = true;
        options.contentsPage = true;
        FinishingView view;
        view.output = path("odd.pdf");
        view.join(list, options);
        QCOMPARE(m_platform->messages.size(), 0);

        const QList<PdfPage> pages = pdfPages(path("odd.pdf"));
        QCOMPARE(pages.size(), 7);
        const QStringList texts{"Contents", {}, "Portrait one.", {}, "Landscape one.", "Landscape two.", "Bare one."};
        for (int page = 0; page < pages.size(); ++page) {
            QCOMPARE(pages[page].text.trimmed().isEmpty(), texts[page].isEmpty());
            QVERIFY2(pages[page].text.contains(texts[page]), qPrintable(pages[page].text));
        }
        for (const char *line : {"portrait\\.docx[ .]*3\\s", "landscape\\.odt[ .]*5\\s", "bare\\.odt[ .]*7\\s"})
            QVERIFY2(pages[0].text.contains(QRegularExpression(line)), qPrintable(pages[0].text));
        QVERIFY(QFile::remove(path("odd.pdf")));
    }

    // A WORD list in the window has its office started before any join; two joins in a row are
    // both done by that one office, which ends with the window and leaves its profile whole.
    void aWordListInTheWindowIsJoinedTwiceByTheOfficeStartedForIt()
    {
        m_platform->messages.clear();
        TemporarySettings settings; // every editing option off
        const QString offices = m_platform->tempFolder + "/office-profile-";
        {
            MainWindow window;
            ReadyWordSession ready(window.fileList());
            window.fileList().StartNewList(ListType::Word);
            QVERIFY(window.fileList().AppendListItem(path("a.rtf")));
            QVERIFY(window.fileList().AppendListItem(path("c.doc")));
            window.fileList().UpdateListInfo();
            QTRY_COMPARE_WITH_TIMEOUT(processesMentioning(offices).size(), 1, 60000);
            const QList<pid_t> office = processesMentioning(offices);
            QTRY_VERIFY_WITH_TIMEOUT(ready.session() && !ready.session()->starting(), 60000);
            // Started at the lowest disk priority, it has the usual one once it answers.
            QVERIFY(::syscall(SYS_ioprio_get, 1, int(office.first())) >> 13 != 3);
            for (const char *name : {"twice-1.doc", "twice-2.doc"}) {
                m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({path(name)}));
                const QString finishedLabel = joinAndClose(window);
                QVERIFY(!finishedLabel.isEmpty() && finishedLabel != QLatin1String("[Cancelled]"));
                QCOMPARE(processesMentioning(offices), office);
                QCOMPARE(lines(readBackText(path(name))), QStringList({"Alpha one. Alpha two. Alpha three.", "Gamma one."}));
            }
            QCOMPARE(m_platform->messages.size(), 0);
            // A TEXT list wants no word processor.
            window.fileList().SetListType(ListType::Text);
            QTRY_COMPARE_WITH_TIMEOUT(processesMentioning(offices), QList<pid_t>(), 20000);
            window.fileList().SetListType(ListType::Word);
            QTRY_VERIFY_WITH_TIMEOUT(ready.session() && !ready.session()->starting(), 60000);
            QCOMPARE(processesMentioning(offices).size(), 1);
        }
        QTRY_COMPARE_WITH_TIMEOUT(processesMentioning(offices), QList<pid_t>(), 10000);
        QCOMPARE(leftBehind(m_platform->tempFolder), QStringList());
        // Each office ended by itself, leaving its profile whole for the next join.
        const QStringList profiles = QDir(m_platform->tempFolder).entryList({"office-profile-*"}, QDir::Dirs);
        QVERIFY(!profiles.isEmpty());
        for (const QString &profile : profiles)
            QVERIFY2(QFile::exists(m_platform->tempFolder + "/" + profile + "/ready"), qPrintable(profile));
    }

    // A program killed while its office waits for a join takes the office with it; the next
    // join removes the pipes it left.
    void aProgramKilledWhileItsOfficeIdlesLeavesNothingAfterTheNextJoin()
    {
        m_platform->messages.clear();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(idleOfficeVariable, m_folder.path());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForReadyRead(120000));
        QCOMPARE(child.readAllStandardOutput(), QByteArray("idle\n"));
        QCOMPARE(processesMentioning(m_platform->tempFolder + "/office-profile-").size(), 1);
        const QStringList sockets = recordedSockets();
        QCOMPARE(sockets.size(), 2);
        child.kill();
        QVERIFY(child.waitForFinished());
        QTRY_COMPARE_WITH_TIMEOUT(processesMentioning(m_platform->tempFolder), QList<pid_t>(), 10000);
        for (const QString &socket : sockets)
            QVERIFY2(QFileInfo("/tmp/" + socket).exists(), qPrintable(socket));
        joinAgainClearing(path("after-idle.doc"), sockets);
    }

    // A kept profile that may be half made, damaged, of another office or left by an office that
    // did not end is made anew before the office starts on it; the join goes as ever.
    void aKeptProfileThatCannotBeTrustedIsMadeAnew_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("damaged mark") << "ready" << QByteArray("\x01garbage");
        QTest::newRow("another office") << "ready" << QByteArray("/opt/other/program/soffice.bin\n1\n1\n");
        QTest::newRow("office lock left") << ".lock" << QByteArray("[Lockdata]\nUser=someone\n");
        QTest::newRow("damaged settings") << "user/registrymodifications.xcu" << QByteArray("<item \x01\x02");
    }
    void aKeptProfileThatCannotBeTrustedIsMadeAnew()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        m_platform->messages.clear();
        FileList list;
        QVERIFY(list.AppendListItem(path("a.rtf")));
        QVERIFY(list.AppendListItem(path("c.doc")));
        FinishingView view;
        view.output = path("remade.doc");
        // A join first, so that there is a kept profile.
        QCOMPARE(view.join(list), JoinOutcome::Joined);
        QVERIFY(QFile::remove(view.output));
        const QString profile = m_platform->tempFolder + "/office-profile-1";
        QVERIFY(QFile::exists(profile + "/ready"));
        const bool remade = file != QLatin1String("user/registrymodifications.xcu");
        writeFileOrFail(profile + "/user/planted", "left");
        writeFileOrFail(profile + "/" + file, content);

        QCOMPARE(view.join(list), JoinOutcome::Joined);
        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(lines(readBackText(view.output)), QStringList({"Alpha one. Alpha two. Alpha three.", "Gamma one."}));
        QCOMPARE(QFile::exists(profile + "/user/planted"), !remade);
        QVERIFY(QFile::exists(profile + "/ready"));
        QVERIFY(!QFile::exists(profile + "/.lock"));
        QVERIFY(QFile::remove(view.output));
        QFile::remove(profile + "/user/planted");
    }

    // Two programs that join at the same time each start their office on a profile of its own.
    void twoProgramsJoiningAtOnceHaveAProfileEach()
    {
        writeFileOrFail(path("first.qly"), "QLY List v1.0\r\n<WORD>\r\na.rtf|1 KB|d|a.rtf\r\nc.doc|1 KB|d|c.doc\r\n");
        writeFileOrFail(path("second.qly"), "QLY List v1.0\r\n<WORD>\r\nc.doc|1 KB|d|c.doc\r\na.rtf|1 KB|d|a.rtf\r\n");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert("XDG_CACHE_HOME", path("two-cache"));
        QProcess first;
        QProcess second;
        for (QProcess *program : {&first, &second})
            program->setProcessEnvironment(environment);
        first.start(QStringLiteral(QUILLARY_PROGRAM), {"--join", path("first.qly"), "--output", path("first.doc")});
        second.start(QStringLiteral(QUILLARY_PROGRAM), {"--join", path("second.qly"), "--output", path("second.doc")});
        for (QProcess *program : {&first, &second}) {
            QVERIFY(program->waitForFinished(120000));
            QCOMPARE(program->readAllStandardError(), QByteArray());
            QCOMPARE(program->exitCode(), 0);
        }
        QCOMPARE(lines(readBackText(path("first.doc"))), QStringList({"Alpha one. Alpha two. Alpha three.", "Gamma one."}));
        QCOMPARE(lines(readBackText(path("second.doc"))), QStringList({"Gamma one.", "Alpha one. Alpha two. Alpha three."}));
        QCOMPARE(QDir(path("two-cache/quillary")).entryList({"office-profile-*"}, QDir::Dirs),
                 QStringList({"office-profile-1", "office-profile-2"}));
        QCOMPARE(leftBehind(path("two-cache/quillary")), QStringList());
        for (const char *name : {"first.doc", "second.doc"})
            QVERIFY(QFile::remove(path(name)));
    }

    // Each document keeps the numbers it has on its own: the first its chapter numbering, which the
    // next would change, the next no numbers from it, a list counting from 1 again.
    void restartsNumberingInEachDocument()
    {
        m_platform->messages.clear();
        FileList list;
        for (const char *name : {"chapters.docx", "unnumbered.odt", "list-one.odt", "list-two.docx"})
            QVERIFY(list.AppendListItem(path(name)));
        EditingOptions options;
        options.restartNumbering = true;
        FinishingView view;
        view.output = path("numbered.docx");
        view.join(list, options);
        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(lines(readBackText(view.output)),
                 QStringList({"Chapter 1. Intro", "Chapter text.", "1.1. Part", "Chapter 2. Second", "Plain heading",
                              "Plain sub", "1. Item one a.", "2. Item one b.", "1. Item two a.", "2. Item two b."}));
        QVERIFY(QFile::remove(view.output));
    }

    // A name typed without a suffix gets the chosen format's, and the output is in that format.
    void joinWritesTheChosenFormat_data()
    {
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("starts");
        QTest::addColumn<QByteArray>("holds");
        QTest::newRow("WORD File") << 1 << "out.doc" << QByteArray("\xD0\xCF\x11\xE0") << QByteArray();
        QTest::newRow("Word 2007-365") << 2 << "out.docx" << QByteArray("PK") << QByteArray("word/document.xml");
        QTest::newRow("OpenDocument Text") << 3 << "out.odt" << QByteArray("PK")
                                           << QByteArray("application/vnd.oasis.opendocument.text");
        QTest::newRow("Rich Text") << 4 << "out.rtf" << QByteArray("{\\rtf") << QByteArray();
    }
    void joinWritesTheChosenFormat()
    {
        QFETCH(int, filterIndex);
        QFETCH(QString, name);
        QFETCH(QByteArray, starts);
        QFETCH(QByteArray, holds);
        m_platform->messages.clear();
        TemporarySettings settings;
        MainWindow window;
        window.fileList().StartNewList(ListType::Word);
        for (const QString &source : {path("c.doc"), path("c.txt")})
            QVERIFY(window.fileList().AppendListItem(source));
        QVERIFY(QDir().mkpath(path("formats")));
        m_platform->dialogAnswers.enqueue(ScriptedPlatform::chosen({path("formats/out")}, filterIndex));
        joinAndClose(window);

        QCOMPARE(m_platform->messages.size(), 0);
        QCOMPARE(QDir(path("formats")).entryList(QDir::Files), QStringList{name});
        const QByteArray written = readFile(path("formats/") + name);
        QVERIFY(written.startsWith(starts));
        QVERIFY(written.contains(holds));
        QVERIFY(QFile::remove(path("formats/") + name));
    }

    // `quillary --join` of a WORD list, with no display: the documents in the output, in order.
    void joinFromTheShell()
    {
        const QString list = path("word.qly");
        writeFileOrFail(list, "QLY List v1.0\r\n<WORD>\r\na.rtf|1 KB|d|a.rtf\r\nc.doc|1 KB|d|c.doc\r\n");
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert("XDG_CACHE_HOME", path("shell-cache"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILLARY_PROGRAM), {"--join", list, "--output", path("shell.doc")});
        QVERIFY(program.waitForFinished(120000));

        QCOMPARE(program.readAllStandardError(), QByteArray());
        QCOMPARE(program.exitCode(), 0);
        const QString text = readBackText(path("shell.doc"));
        QVERIFY2(text.indexOf("Alpha one.") >= 0 && text.indexOf("Gamma one.") > text.indexOf("Alpha one."), qPrintable(text));
        QCOMPARE(leftBehind(path("shell-cache/quillary")), QStringList());
        QVERIFY(QFile::remove(path("shell.doc")));

        // A long document stored and read back whole at once, while the office still counts its
        // statistics in idle time: the check of the stored text sees all of it.
        QByteArray longText;
        for (int paragraph = 0; longText.size() < 700000; ++paragraph)
            longText += "Paragraph " + QByteArray::number(paragraph) + QByteArray(" with words of its own").repeated(1 + paragraph % 13) + ".\n";
        writeFileOrFail(path("long.txt"), longText);
        writeFileOrFail(list, "QLY List v1.0\r\n<WORD>\r\nlong.txt|700 KB|d|long.txt\r\nc.doc|1 KB|d|c.doc\r\n");
        program.start(QStringLiteral(QUILLARY_PROGRAM), {"--join", list, "--output", path("long.docx")});
        QVERIFY(program.waitForFinished(300000));
        QCOMPARE(program.readAllStandardError(), QByteArray());
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(QFile::remove(path("long.docx")));

        // A document that cannot go in fails the join from the shell too: named, exit 1, no output.
        writeFileOrFail(path("broken.docx"), readFile(path("marker.docx")).left(200));
        writeFileOrFail(list, "QLY List v1.0\r\n<WORD>\r\na.rtf|1 KB|d|a.rtf\r\nbroken.docx|1 KB|d|broken.docx\r\n");
        program.start(QStringLiteral(QUILLARY_PROGRAM), {"--join", list, "--output", path("shell.odt")});
        QVERIFY(program.waitForFinished(120000));
        const QString error = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(error.contains("The document " + path("broken.docx") + " is damaged"), qPrintable(error));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(!QFile::exists(path("shell.odt")));
    }

    void cleanupTestCase() { m_platform.reset(); }
};

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (const QString folder = qEnvironmentVariable(childJoinVariable); !folder.isEmpty())
        return joinUntilKilled(folder);
    if (const QString folder = qEnvironmentVariable(idleOfficeVariable); !folder.isEmpty())
        return keepOfficeUntilKilled(folder);
    LibreOfficeJoinTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "libreoffice_join_test.moc"
