/*
 * Installs the built project with cmake into a temporary root, laid out as a package would be, and
 * checks the installed tree from outside: the files present, the link into the program folder, the
 * icons, the desktop entry and the MIME type data. initTestCase must run first. It fills m_root
 * and compiles the installed MIME XML into a cache, and it sets XDG_DATA_DIRS for this whole
 * process so later QMimeDatabase lookups see that data. Several tests start the installed program
 * through bin/quillary with HOME, the config or cache folder and the working folder pointed into
 * m_home.
 */
#include "filelist/word_documents.h"
#include "settings/settings_file.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <filesystem>

namespace {

// Runs a program to its end; the caller checks how it ended.
void runToEnd(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments);
    // Waits up to two minutes. A timeout is only warned about, so the caller's check of exit
    // status and exit code is what fails the test.
    if (!process.waitForFinished(120000))
        qWarning("%s did not finish: %s", qPrintable(program), qPrintable(process.errorString()));
}

} // namespace

// The tree `cmake --install` lays out, installed under a temporary root as a package would be.
class InstalledTreeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this once before the other slots, and every later slot reads the tree it installs
    // and the MIME cache it builds.
    void initTestCase();

    void programFolderIsComplete();
    // Each _data slot fills a table, and QTest runs the slot of the same name once per row.
    void desktopFilesAreInstalled_data();
    void desktopFilesAreInstalled();
    void iconsHaveTheirSizes();
    void startedThroughTheLinkItUsesItsFolder();
    void versionNeedsNoDisplay();
    void manualPageAndPackageShowTheProjectVersion();
    void joinNeedsNoDisplay();
    void menuEntryOpensSelectionsWithoutTakingDefaults();
    void listFilesAreRecognised_data();
    void listFilesAreRecognised();

private:
    // With DESTDIR as the root and --prefix /usr, cmake puts every file under root/usr. For
    // example, installed("bin/quillary") gives <root>/usr/bin/quillary.
    QString installed(const QString &path) const { return m_root.path() + QStringLiteral("/usr/") + path; }
    QString programFolder() const { return installed(QStringLiteral("lib/quillary")); }

    // Root of the install; the whole tree goes when this temporary folder is removed with the test
    // object.
    QTemporaryDir m_root;
    // Home, config, cache and working folder for the started program, and the folder where the
    // join and list-type slots write their own files.
    QTemporaryDir m_home;
};

void InstalledTreeTest::initTestCase()
{
    // Both temporary folders must exist before anything is installed or written into them.
    QVERIFY(m_root.isValid() && m_home.isValid());
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // DESTDIR moves the whole install below the temporary root; the prefix alone still names /usr.
    environment.insert(QStringLiteral("DESTDIR"), m_root.path());
    install.setProcessEnvironment(environment);
    runToEnd(install, QStringLiteral(CMAKE_COMMAND_PATH),
             {QStringLiteral("--install"), QStringLiteral(BUILD_FOLDER), QStringLiteral("--prefix"),
              QStringLiteral("/usr")});
    // On failure, cmake's error output becomes the message.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());

    // The list files' type as the desktop sees it: the package's XML compiled into the cache.
    qputenv("XDG_DATA_DIRS", (installed(QStringLiteral("share")) + QStringLiteral(":/usr/share")).toLocal8Bit());
    QProcess mimeDatabase;
    // Compiles the installed share/mime, whose packages folder holds quillary-list.xml (checked in
    // desktopFilesAreInstalled).
    runToEnd(mimeDatabase, QStringLiteral("update-mime-database"), {installed(QStringLiteral("share/mime"))});
    QCOMPARE(mimeDatabase.exitCode(), 0);
    // Warnings fail the setup too: stderr must be empty, not only the exit code zero.
    QCOMPARE(mimeDatabase.readAllStandardError(), QByteArray());
}

void InstalledTreeTest::programFolderIsComplete()
{
    const QString folder = programFolder();
    // Lists regular files only, sorted by name. The comparison therefore fixes the exact set of
    // four and their order, and any extra file fails it.
    QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
             (QStringList{"ReadMe.htm", "Settings.ini", "quillary", "quillary-script"}));
    QVERIFY(QFileInfo(folder + "/quillary").isExecutable());
    QVERIFY(QFileInfo(folder + "/quillary-script").isExecutable());
    // The installed copies must match the source resources byte for byte.
    QCOMPARE(readFile(folder + "/Settings.ini"), readFile(QStringLiteral(SOURCE_FOLDER "/resources/Settings.ini")));
    QCOMPARE(readFile(folder + "/ReadMe.htm"), readFile(QStringLiteral(SOURCE_FOLDER "/resources/ReadMe.htm")));

    // bin/quillary is a relative link, so that the tree may be unpacked anywhere.
    const QString link = installed(QStringLiteral("bin/quillary"));
    QVERIFY(QFileInfo(link).isSymLink());
    // read_symlink gives the link's own text, not its resolved target, so this pins the exact
    // relative path.
    QCOMPARE(QString::fromStdString(std::filesystem::read_symlink(link.toStdString()).string()),
             QStringLiteral("../lib/quillary/quillary"));
    // canonicalFilePath resolves links on both sides, so the two agree only if the link really
    // reaches the program.
    QCOMPARE(QFileInfo(link).canonicalFilePath(), QFileInfo(folder + "/quillary").canonicalFilePath());
}

void InstalledTreeTest::desktopFilesAreInstalled_data()
{
    QTest::addColumn<QString>("path");
    // Each path is both the row's name and its data, so a failing row names the missing file.
    for (const char *path : {"share/applications/org.quillary.Quillary.desktop",
                             "share/metainfo/org.quillary.Quillary.metainfo.xml",
                             "share/mime/packages/quillary-list.xml", "share/man/man1/quillary.1.gz",
                             "share/doc/quillary/copyright", "share/doc/quillary/changelog.gz",
                             "share/icons/hicolor/scalable/apps/org.quillary.Quillary.svg",
                             "share/icons/hicolor/scalable/mimetypes/application-x-quillary-list.svg"})
        QTest::newRow(path) << QString::fromLatin1(path);
}

void InstalledTreeTest::desktopFilesAreInstalled()
{
    QFETCH(QString, path);
    const QFileInfo file(installed(path));
    // A file that is present but empty fails just as a missing one does, and the message gives the
    // full path.
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
}

void InstalledTreeTest::iconsHaveTheirSizes()
{
    for (const char *icon : {"apps/org.quillary.Quillary.png", "mimetypes/application-x-quillary-list.png"}) {
        for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            // %1 is used twice, so size 48 gives
            // share/icons/hicolor/48x48/apps/org.quillary.Quillary.png. Two icons at eight sizes
            // make sixteen files.
            const QString path =
                installed(QStringLiteral("share/icons/hicolor/%1x%1/").arg(size) + QString::fromLatin1(icon));
            // A missing or unreadable file leaves a null image.
            const QImage image(path, "PNG");
            QVERIFY2(!image.isNull(), qPrintable(path));
            // The picture must be the size of the folder it sits in. At size 16, the pixel checked
            // next is (8, 8).
            QCOMPARE(image.size(), QSize(size, size));
            // Drawn, not blank: the middle of every icon is painted.
            QVERIFY2(qAlpha(image.pixel(size / 2, size / 2)) > 0, qPrintable(path));
        }
    }
}

// Started as the menu starts it, through bin/quillary, the program finds the distributed
// Settings.ini in its real folder and starts the user's copy from it, writing nothing into the
// installed folder. An unknown option is answered with the usage and status 2, before anything
// starts or is written.
void InstalledTreeTest::startedThroughTheLinkItUsesItsFolder()
{
    const QString configHome = m_home.filePath(QStringLiteral("config"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // offscreen lets the program open its window with no display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), m_home.path());
    // XDG_CONFIG_HOME puts the user's copy under m_home, at config/Quillary/Quillary/Settings.ini.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(m_home.path());
    const QString userSettings = configHome + QStringLiteral("/Quillary/Quillary/Settings.ini");

    program.start(installed(QStringLiteral("bin/quillary")), {QStringLiteral("--no-such-option")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    const QByteArray errors = program.readAllStandardError();
    QVERIFY2(errors.contains("quillary: unknown option '--no-such-option'"), errors.constData());
    QVERIFY2(errors.contains("Usage: quillary [LIST.qly"), errors.constData());
    // Checked before the second start: the refused start must not have made the user copy.
    QVERIFY(!QFileInfo::exists(userSettings));

    program.start(installed(QStringLiteral("bin/quillary")), QStringList());
    QVERIFY(program.waitForStarted());
    // Polls up to 30 seconds for a nonempty user copy. The next line then shows that the copy
    // appeared while the program still runs.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(userSettings).size() > 0, 30000);
    QVERIFY(program.state() == QProcess::Running);
    const QString distributed = programFolder() + QStringLiteral("/Settings.ini");
    // A nonempty Count shows the distributed file has tips at all. The Tip1 comparison then ties
    // the user copy to that file.
    QVERIFY(!ReadIniString(QStringLiteral("Tips"), QStringLiteral("Count"), distributed).isEmpty());
    QCOMPARE(ReadIniString(QStringLiteral("Tips"), QStringLiteral("Tip1"), userSettings),
             ReadIniString(QStringLiteral("Tips"), QStringLiteral("Tip1"), distributed));
    // Still exactly four files, so the program wrote nothing new into its installed folder.
    QCOMPARE(QDir(programFolder()).entryList(QDir::Files).size(), 4);

    // The program does not end by itself, so it is terminated and waited for before the test ends.
    program.terminate();
    QVERIFY(program.waitForFinished(10000));
}

// --version is answered before the program looks for a display.
void InstalledTreeTest::versionNeedsNoDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Asks for the X11 platform and removes both display variables, so any attempt to open a
    // window would fail. The test passes only if the version is answered before that.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    QProcess program;
    program.setProcessEnvironment(environment);
    runToEnd(program, installed(QStringLiteral("bin/quillary")), {QStringLiteral("--version")});
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The exact output: the version from the build, on one line, with nothing else.
    QCOMPARE(program.readAllStandardOutput(), QByteArray("Quillary " PROJECT_VERSION "\n"));
}

// The manual page and the package's change log take the version from the project, as --version
// does.
void InstalledTreeTest::manualPageAndPackageShowTheProjectVersion()
{
    // Read from the build folder, because the installed manual page and change log are gzipped.
    const QByteArray manualPage = readFile(QStringLiteral(BUILD_FOLDER "/desktop/quillary.1"));
    QVERIFY(manualPage.startsWith(".TH QUILLARY 1 "));
    // The version must appear in quotes on the first line, which is the .TH line checked above.
    QVERIFY(manualPage.split('\n').constFirst().contains("\"Quillary " PROJECT_VERSION "\""));
    const QByteArray changeLog = readFile(QStringLiteral(BUILD_FOLDER "/desktop/changelog"));
    QVERIFY(changeLog.startsWith("quillary (" PROJECT_VERSION ") "));
}

// A join from the shell runs without a display, even where the desktop's platform is asked for.
void InstalledTreeTest::joinNeedsNoDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // Any cache the program writes stays inside m_home.
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    for (const char *name : {"a.txt", "b.txt"}) {
        QFile file(m_home.filePath(QString::fromLatin1(name)));
        // Each file holds its own name, five bytes, so the joined output shows both the order and
        // the absence of anything between files.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(name) == 5);
    }
    QFile list(m_home.filePath(QStringLiteral("two.qly")));
    QVERIFY(list.open(QIODevice::WriteOnly));
    // A TEXT list of two rows: the header line, the <TEXT> line, then one |-separated row per
    // file, all ending in CR LF.
    list.write("QLY List v1.0\r\n<TEXT>\r\na.txt|1 KB|d|a.txt\r\nb.txt|1 KB|d|b.txt\r\n");
    list.close();
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(m_home.path());
    // The relative list and output names resolve against the working folder, m_home.
    runToEnd(program, installed(QStringLiteral("bin/quillary")),
             {QStringLiteral("--join"), QStringLiteral("two.qly"), QStringLiteral("--output"), QStringLiteral("two.txt")});
    // Checked first, so an error about a display shows up before the exit code does.
    QCOMPARE(program.readAllStandardError(), QByteArray());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // The two files' bytes back to back: "a.txt" then "b.txt", with nothing between them.
    QCOMPARE(readFile(m_home.filePath(QStringLiteral("two.txt"))), QByteArray("a.txtb.txt"));
}

// The file manager offers the program for a selection of text files and of every type of
// word-processor document the program joins (.csv and .log through their parent types); the
// package sets no default program for any type.
void InstalledTreeTest::menuEntryOpensSelectionsWithoutTakingDefaults()
{
    const QString entry = QString::fromUtf8(readFile(installed(QStringLiteral("share/applications/org.quillary.Quillary.desktop"))));
    // After "--", a selected file whose name starts with '-' is a file, not an option.
    QVERIFY(entry.contains(QStringLiteral("\nExec=quillary -- %F\n")));
    // 10 is the length of "\nMimeType=", so typesAt is the first character of the value.
    const qsizetype typesAt = entry.indexOf(QStringLiteral("\nMimeType=")) + 10;
    // Takes the value up to the end of its line and splits it at ';'. A trailing ';' only adds an
    // empty entry, which no check looks for.
    const QStringList types = entry.mid(typesAt, entry.indexOf(QLatin1Char('\n'), typesAt) - typesAt).split(QLatin1Char(';'));
    for (const char *type : {"application/x-quillary-list", "text/plain", "application/rtf", "text/rtf"})
        QVERIFY2(types.contains(QLatin1String(type)), type);
    const QMimeDatabase mimeDatabase;
    // For each suffix the program joins, the database lists the types a file named letter.<suffix>
    // may have. It reads the data folders set in initTestCase, and at least one of those types
    // must be in the entry.
    for (const QString &suffix : WordDocumentSuffixes()) {
        const QList<QMimeType> named = mimeDatabase.mimeTypesForFileName(QStringLiteral("letter.") + suffix);
        const bool offered = std::any_of(named.cbegin(), named.cend(), [&types](const QMimeType &type) {
            return types.contains(type.name());
        });
        QVERIFY2(offered, qPrintable(suffix));
    }
    QStringList defaultsFiles;
    // Walks the whole installed root. A mimeapps.list (with any prefix) or a defaults.list
    // anywhere in it would set default programs.
    for (const auto &file : std::filesystem::recursive_directory_iterator(m_root.path().toStdString())) {
        const std::string name = file.path().filename().string();
        if (name.ends_with("mimeapps.list") || name == "defaults.list")
            defaultsFiles << QString::fromStdString(file.path().string());
    }
    // Compared with an empty list, so a failure prints the files found.
    QCOMPARE(defaultsFiles, QStringList());
}

void InstalledTreeTest::listFilesAreRecognised_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isList");
    // By name: the .qly suffix alone makes a list, whatever the content.
    QTest::newRow("by name") << QStringLiteral("work.qly") << QByteArray("anything\r\n") << true;
    // By content: with no suffix, a first line holding the list header is enough.
    QTest::newRow("by content") << QStringLiteral("work") << QByteArray("QLY List v1.0\r\n<TEXT>\r\n") << true;
    // The header below the first line does not match, and the file is then plain text.
    QTest::newRow("header not first") << QStringLiteral("notes") << QByteArray("Notes\r\nQLY List v1.0\r\n")
                                      << false;
}

void InstalledTreeTest::listFilesAreRecognised()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isList);
    const QString path = m_home.filePath(name);
    QFile file(path);
    // Each row writes a file under its own name in m_home.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    QCOMPARE(type.name() == QStringLiteral("application/x-quillary-list"), isList);
    // Every row, list or not, must be some kind of text/plain, since the list type inherits from
    // it.
    QVERIFY(type.inherits(QStringLiteral("text/plain")));
    // Only list files are checked for the icon installed under the list type's name.
    if (isList)
        QCOMPARE(type.iconName(), QStringLiteral("application-x-quillary-list"));
}

QTEST_MAIN(InstalledTreeTest)
#include "installed_tree_test.moc"
