/*
 * Exercises the settings-file functions against real files in temporary folders: lookups by
 * section and key, the exact bytes a write leaves, how a refused, failing or racing write leaves
 * the file, and where the settings file is placed. The tests build their files through
 * TemporarySettings and check them through its path, bytes and value members. The race and
 * size-limit tests run the separate settings_writer program, started by startWriter and reaped by
 * finishedWriter. This lets two processes contend for one file, and lets a size limit be passed to
 * the writer process.
 */
#include "platform/private_profile.h"
#include "settings/settings_file.h"
#include "file_size_limit.h"
#include "temporary_settings.h"
#include "test_files.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Path of the settings_writer program, fixed when the test is built through the SETTINGS_WRITER
// macro.
const QString writer = QStringLiteral(SETTINGS_WRITER);

// Starts settings_writer: the entries written one by one to path under the file size limit
// (-1: none).
QProcess *startWriter(const QString &path, qint64 fileSizeLimit, const QString &section, const QStringList &entries)
{
    // The caller owns the returned process and must hand it to finishedWriter, which waits for it
    // and deletes it.
    auto *process = new QProcess;
    // Forwarded channels put the writer's own messages into the test log.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Arguments in order: settings path, the size limit or "-" for none, the section, then one
    // argument per entry such as "A1=1" or "Count++". start() does not wait, so both writers of a
    // race test run before either is waited for.
    process->start(writer, QStringList{path, fileSizeLimit < 0 ? QStringLiteral("-") : QString::number(fileSizeLimit),
                                       section}
                               + entries);
    return process;
}

// The exit code of a finished writer, or -1 when it did not finish normally.
int finishedWriter(QProcess *process)
{
    // Waits up to 60 seconds. A timeout, a crash or a failed start gives -1, which no caller
    // expects, so the comparison fails instead of hanging.
    const bool finished = process->waitForFinished(60000) && process->exitStatus() == QProcess::NormalExit;
    const int code = finished ? process->exitCode() : -1;
    // Deleting the QProcess kills a writer still running after the timeout, so it does not outlive
    // the test.
    delete process;
    return code;
}

// Builds a [Tips] section with count tips of 150 letters each, sizing files for the limit rows.
// Example: tipsOfSize(1) is 8 + 9 + 157 = 174 bytes, and its tip is made of 'b', since 'a' + 1 %
// 26 is 'b'.
QByteArray tipsOfSize(int count)
{
    QByteArray content = "[Tips]\r\nCount=" + QByteArray::number(count) + "\r\n";
    for (int number = 1; number <= count; ++number)
        content += "Tip" + QByteArray::number(number) + '=' + QByteArray(150, 'a' + number % 26) + "\r\n";
    return content;
}

} // namespace

class PrivateProfileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsValues_data();
    void readsValues();
    void missingFileReadsEmpty();
    void firstWriteCreatesFileAndSection();
    void writeKeepsEveryOtherLine();
    void writeMakesReadOnlyFileWritable();
    void writeReplacesTheFileAsAWhole();
    void valuesRoundTripInTheSystemEncoding();
    void writeThatCannotCompleteKeepsTheOldFile_data();
    void writeThatCannotCompleteKeepsTheOldFile();
    void lineBreaksNeverReachTheFile_data();
    void lineBreaksNeverReachTheFile();
    void byteOrderMarkIsSkippedAndKept();
    void severalKeysInOneWrite();
    void twoWritersLoseNoKey();
    void updatesOfTwoWritersLoseNoChange();
    void valuesThatReadBackUnchanged_data();
    void valuesThatReadBackUnchanged();
    void lockOfAWriterThatDiedIsTakenOver();
    void failedWriteSaysWhy_data();
    void failedWriteSaysWhy();
    void settingsLiveBesideAWritableProgram();
    void settingsMoveToTheConfigFolderOfAReadOnlyProgram();
    void settingsPathOverrideIsTheSettingsFile();
    void createdConfigFoldersArePrivate();
    void tipsOfANewerReleaseReachTheUsersCopy_data();
    void tipsOfANewerReleaseReachTheUsersCopy();
    void dialogFolderIsRememberedOnlyWhenItChanged();
};

// Each row pairs file bytes with a lookup and the string the reader must return. An empty expected
// string covers absent sections, absent keys and empty values alike.
void PrivateProfileTest::readsValues_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray tips = "[Tips]\r\nCount=3\r\n";
    QTest::newRow("exact names") << tips << "Tips" << "Count" << "3";
    QTest::newRow("names ignore case") << tips << "tIPS" << "COUNT" << "3";
    QTest::newRow("missing section") << tips << "Editing" << "Count" << "";
    QTest::newRow("missing key") << tips << "Tips" << "Tip1" << "";
    QTest::newRow("key of another section")
        << QByteArray("[A]\r\nKey=1\r\n[B]\r\nOther=2\r\n") << "B" << "Key" << "";
    QTest::newRow("blanks around name and value")
        << QByteArray("  [ NewList ]  \r\n  ListType =   WORD  \r\n") << "NewList" << "ListType" << "WORD";
    // Matching quotes around a value are removed and the blanks inside them kept. Unmatched or
    // lone quotes stay part of the value.
    QTest::newRow("double quotes") << QByteArray("[S]\r\nK=\"  a b \"\r\n") << "S" << "K" << "  a b ";
    QTest::newRow("single quotes") << QByteArray("[S]\r\nK='x'\r\n") << "S" << "K" << "x";
    QTest::newRow("unmatched quotes stay") << QByteArray("[S]\r\nK=\"x'\r\n") << "S" << "K" << "\"x'";
    QTest::newRow("lone quote stays") << QByteArray("[S]\r\nK=\"\r\n") << "S" << "K" << "\"";
    QTest::newRow("empty value") << QByteArray("[S]\r\nK=\r\n") << "S" << "K" << "";
    QTest::newRow("value keeps its equals signs") << QByteArray("[S]\r\nK=a=b\r\n") << "S" << "K" << "a=b";
    // A line starting with a semicolon is a comment, so asking for the key ";K" finds nothing.
    QTest::newRow("comment is no key") << QByteArray("[S]\r\n;K=1\r\n") << "S" << ";K" << "";
    // Keys match without case, so the later "k=2" duplicates K and the first line wins.
    QTest::newRow("first of two equal keys") << QByteArray("[S]\r\nK=1\r\nk=2\r\n") << "S" << "K" << "1";
    QTest::newRow("LF line ends") << QByteArray("[S]\nA=1\nK=2\n") << "S" << "K" << "2";
    QTest::newRow("no final line end") << QByteArray("[S]\r\nK=2") << "S" << "K" << "2";
    // Reads stop at 254 characters, so a longer stored value cannot be read back whole.
    QTest::newRow("cut to 254 characters")
        << "[S]\r\nK=" + QByteArray(300, 'v') + "\r\n" << "S" << "K" << QString(254, QLatin1Char('v'));
}

void PrivateProfileTest::readsValues()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    const TemporarySettings settings(content);
    QCOMPARE(ReadPrivateProfileString(section, key, settings.path), expected);
}

void PrivateProfileTest::missingFileReadsEmpty()
{
    const TemporarySettings settings;
    QCOMPARE(ReadPrivateProfileString(QStringLiteral("Tips"), QStringLiteral("Count"), settings.path), QString());
    // Reading a missing file must not create it.
    QVERIFY(!settings.exists());
}

void PrivateProfileTest::firstWriteCreatesFileAndSection()
{
    const TemporarySettings settings;
    QVERIFY(WritePrivateProfileString(QStringLiteral("NewList"), QStringLiteral("ListType"), QStringLiteral("WORD"),
                                      settings.path));
    QVERIFY(WritePrivateProfileString(QStringLiteral("NewList"), QStringLiteral("DoNotAskMeAgain"), QStringLiteral("1"),
                                      settings.path));
    // A new file gets no leading blank line. The second key follows the first in the section that
    // the first write created.
    QCOMPARE(settings.bytes(), QByteArray("[NewList]\r\nListType=WORD\r\nDoNotAskMeAgain=1\r\n"));
}

void PrivateProfileTest::writeKeepsEveryOtherLine()
{
    // LF-only input with comments, unknown keys, an 8-bit byte that is no valid UTF-8 and a
    // blank line ending the section.
    const TemporarySettings settings("; my settings\n[Editing]\nstripfirstlines = 0 ; old\nUnknown=\xe9t\xe9\n\n"
                                     "[Tips]\nCount=2\n");
    // The section is found without case, and the rewritten line keeps the file's spelling
    // "stripfirstlines" but loses its blanks and trailing comment.
    WritePrivateProfileString(QStringLiteral("EDITING"), QStringLiteral("StripFirstLines"), QStringLiteral("1"),
                              settings.path);
    // A new key goes after the section's last key, before the blank line that ends it.
    WritePrivateProfileString(QStringLiteral("Editing"), QStringLiteral("SkipFirstFile"), QStringLiteral("2"),
                              settings.path);
    // An absent section is appended at the end, after a blank line.
    WritePrivateProfileString(QStringLiteral("Commondialog"), QStringLiteral("AddFiles"), QStringLiteral("/home/a/"),
                              settings.path);
    // Every LF line end comes back as CR LF. The comment, the unknown key and its 8-bit bytes are
    // kept as they were.
    QCOMPARE(settings.bytes(), QByteArray("; my settings\r\n[Editing]\r\nstripfirstlines=1\r\nUnknown=\xe9t\xe9\r\n"
                                          "SkipFirstFile=2\r\n\r\n[Tips]\r\nCount=2\r\n\r\n"
                                          "[Commondialog]\r\nAddFiles=/home/a/\r\n"));
}

void PrivateProfileTest::writeMakesReadOnlyFileWritable()
{
    const TemporarySettings settings("[Tips]\r\nShowAtStartup=0\r\n");
    // Only the owner and user read bits are set. The write must still succeed and leave the file
    // writable by its owner.
    QFile::setPermissions(settings.path, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    QVERIFY(WritePrivateProfileString(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup"), QStringLiteral("1"),
                                      settings.path));
    QCOMPARE(settings.value(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup")), QStringLiteral("1"));
    QVERIFY(QFile::permissions(settings.path) & QFileDevice::WriteOwner);
}

void PrivateProfileTest::writeReplacesTheFileAsAWhole()
{
    // A reader that opened the old file keeps seeing it whole: the new text went into a new
    // file renamed over the old one, never into the old file itself.
    const QByteArray old = "[Tips]\r\nCount=1\r\nTip1=" + QByteArray(1000, 't') + "\r\n";
    const TemporarySettings settings(old);
    // before stays open across the write. Replacing the 1000-character value with a short one in
    // place would change what it reads.
    QFile before(settings.path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    QVERIFY(WritePrivateProfileString(QStringLiteral("Tips"), QStringLiteral("Tip1"), QStringLiteral("short"),
                                      settings.path));
    QCOMPARE(before.readAll(), old);
    QCOMPARE(settings.value(QStringLiteral("Tips"), QStringLiteral("Tip1")), QStringLiteral("short"));
    // No temporary file is left beside the settings.
    QCOMPARE(QDir(settings.folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Settings.ini")});
}

void PrivateProfileTest::valuesRoundTripInTheSystemEncoding()
{
    const TemporarySettings settings;
    // Non-ASCII letters check that the bytes on disk are the value's local 8-bit encoding and that
    // reading decodes them back to the same string.
    const QString path = QStringLiteral("/home/anaïs/Überblick.txt");
    WritePrivateProfileString(QStringLiteral("Editing"), QStringLiteral("InsertBetweenFilesValue"), path, settings.path);
    QCOMPARE(settings.value(QStringLiteral("Editing"), QStringLiteral("InsertBetweenFilesValue")), path);
    QVERIFY(settings.bytes().contains(path.toLocal8Bit()));
}

void PrivateProfileTest::writeThatCannotCompleteKeepsTheOldFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("fileSizeLimit");
    QTest::addColumn<bool>("written");

    const QByteArray small = tipsOfSize(1);
    const QByteArray large = tipsOfSize(400);
    // With the limit at the file's size, the old text fits but the new line does not. At half the
    // size the new text is cut midway, and at 0 nothing fits.
    QTest::newRow("small file, no room for one more line") << small << qint64(small.size()) << false;
    QTest::newRow("large file, cut after half") << large << qint64(large.size() / 2) << false;
    QTest::newRow("no room at all") << small << qint64(0) << false;
    // The same writer with room to spare: the limit, not the writer, makes the rows above fail.
    QTest::newRow("room enough") << large << qint64(large.size() + 1024) << true;
}

void PrivateProfileTest::writeThatCannotCompleteKeepsTheOldFile()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, fileSizeLimit);
    QFETCH(bool, written);
    const TemporarySettings settings(content);
    // The limit is passed to the writer process, so the write runs under it there rather than in
    // this test.
    const int code = finishedWriter(startWriter(settings.path, fileSizeLimit, QStringLiteral("Editing"),
                                                {QStringLiteral("StripFirstLines=1")}));
    // Exit code 0 means written and 1 refused. The -1 from finishedWriter fails the comparison
    // either way.
    QCOMPARE(code, written ? 0 : 1);
    if (written) {
        QCOMPARE(settings.value(QStringLiteral("Editing"), QStringLiteral("StripFirstLines")), QStringLiteral("1"));
        // Editing is appended as a new section, so the old bytes stay a prefix of the file.
        QVERIFY(settings.bytes().startsWith(content));
    } else {
        // A failed write leaves the file byte for byte as before.
        QCOMPARE(settings.bytes(), content);
    }
    // Neither the new file nor the lock file is left behind.
    QCOMPARE(QDir(settings.folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Settings.ini")});
}

void PrivateProfileTest::lineBreaksNeverReachTheFile_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    const QString folder = QStringLiteral("InsertBetweenFilesValue");
    QTest::newRow("CR in a value") << "Editing" << folder << "/a\rb";
    QTest::newRow("LF in a value") << "Editing" << folder << "/a\nb";
    QTest::newRow("CR LF in a value") << "Editing" << folder << "/a\r\nb";
    // Written as given, this value's line breaks would add an [Editing] section with keys of its
    // own.
    QTest::newRow("a section in a value") << "Commondialog" << "OpenList"
                                          << "/x\n[Editing]\nStripFirstLines=1\nStripFirstLinesValue=1\n/";
    // Keys and section names are checked for line breaks as well as values.
    QTest::newRow("LF in a key") << "Editing" << "A\nStripFirstLines" << "1";
    QTest::newRow("LF in a section") << "Editing]\n[Tips" << "Count" << "1";
}

void PrivateProfileTest::lineBreaksNeverReachTheFile()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray content = "[Editing]\r\nStripFirstLines=0\r\n[Tips]\r\nCount=2\r\n";
    const TemporarySettings settings(content);
    QVERIFY(!WritePrivateProfileString(section, key, value, settings.path));
    // The refusal happens before anything changes: the file keeps its exact bytes.
    QCOMPARE(settings.bytes(), content);
}

void PrivateProfileTest::byteOrderMarkIsSkippedAndKept()
{
    // The mark bytes before the first section must not stop the reader finding [Tips].
    const QByteArray mark = "\xef\xbb\xbf";
    const TemporarySettings settings(mark + "[Tips]\r\nCount=1\r\nTip1=Hello\r\n");
    QCOMPARE(settings.value(QStringLiteral("Tips"), QStringLiteral("Tip1")), QStringLiteral("Hello"));
    QVERIFY(WritePrivateProfileString(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup"), QStringLiteral("1"),
                                      settings.path));
    // The write keeps the mark at the start and adds the key after Tip1.
    QCOMPARE(settings.bytes(), mark + "[Tips]\r\nCount=1\r\nTip1=Hello\r\nShowAtStartup=1\r\n");
}

void PrivateProfileTest::severalKeysInOneWrite()
{
    const TemporarySettings settings("[Tips]\r\nShowAtStartup=1\r\nCount=1\r\n");
    // Three entries in one call: two for the existing Tips section and one that creates Editing.
    QVERIFY(WritePrivateProfileStrings({{QStringLiteral("Tips"), QStringLiteral("Count"), QStringLiteral("2")},
                                        {QStringLiteral("Tips"), QStringLiteral("Tip2"), QStringLiteral("Two")},
                                        {QStringLiteral("Editing"), QStringLiteral("SkipFirstFile"), QStringLiteral("1")}},
                                       settings.path));
    // Count is updated in place, Tip2 follows the last Tips key, and Editing is appended after a
    // blank line.
    QCOMPARE(settings.bytes(), QByteArray("[Tips]\r\nShowAtStartup=1\r\nCount=2\r\nTip2=Two\r\n\r\n"
                                          "[Editing]\r\nSkipFirstFile=1\r\n"));
    // One entry that cannot be written stops them all.
    QVERIFY(!WritePrivateProfileStrings({{QStringLiteral("Tips"), QStringLiteral("Count"), QStringLiteral("3")},
                                         {QStringLiteral("Tips"), QStringLiteral("Tip3"), QStringLiteral("a\nb")}},
                                        settings.path));
    // Count still reads 2, so the valid first entry of the refused call was not written either.
    QCOMPARE(settings.value(QStringLiteral("Tips"), QStringLiteral("Count")), QStringLiteral("2"));
}

void PrivateProfileTest::twoWritersLoseNoKey()
{
    const TemporarySettings settings("[Tips]\r\nCount=0\r\n");
    // Forty entries per writer, each key unique to its writer, all in the Race section. A write
    // that replaced a newer file with text built from an older one would drop the other writer's
    // keys.
    QStringList keys[2];
    for (int number = 1; number <= 40; ++number) {
        keys[0] << QStringLiteral("A%1=%1").arg(number);
        keys[1] << QStringLiteral("B%1=%1").arg(number);
    }
    // Both writers are started before either is waited for, so their writes overlap.
    QProcess *first = startWriter(settings.path, -1, QStringLiteral("Race"), keys[0]);
    QProcess *second = startWriter(settings.path, -1, QStringLiteral("Race"), keys[1]);
    QCOMPARE(finishedWriter(first), 0);
    QCOMPARE(finishedWriter(second), 0);
    // Lost keys are collected rather than checked one by one, so a failure lists all of them.
    QStringList missing;
    for (const QStringList &entries : keys)
        for (const QString &entry : entries) {
            const QString key = entry.section(QLatin1Char('='), 0, 0);
            if (settings.value(QStringLiteral("Race"), key) != entry.section(QLatin1Char('='), 1))
                missing << key;
        }
    QCOMPARE(missing, QStringList());
    // The Tips section, which neither writer touches, must come through the races unchanged.
    QCOMPARE(settings.value(QStringLiteral("Tips"), QStringLiteral("Count")), QStringLiteral("0"));
}

void PrivateProfileTest::updatesOfTwoWritersLoseNoChange()
{
    const TemporarySettings settings("[Race]\r\nCount=0\r\n");
    // Each writer applies Count++ forty times, so with both finished Count is 0 + 40 + 40 = 80. An
    // increment based on a stale read would leave it lower.
    const QStringList increments(40, QStringLiteral("Count++"));
    QProcess *first = startWriter(settings.path, -1, QStringLiteral("Race"), increments);
    QProcess *second = startWriter(settings.path, -1, QStringLiteral("Race"), increments);
    QCOMPARE(finishedWriter(first), 0);
    QCOMPARE(finishedWriter(second), 0);
    QCOMPARE(settings.value(QStringLiteral("Race"), QStringLiteral("Count")), QStringLiteral("80"));
}

void PrivateProfileTest::valuesThatReadBackUnchanged_data()
{
    // unchanged is the prediction ReadsBackUnchanged must make: that a value, once written, reads
    // back as the same string.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("unchanged");
    QTest::newRow("a path") << "/home/me/lists/book & more.qly" << true;
    // Values up to PrivateProfileValueLimit characters read back, while one more character does
    // not.
    QTest::newRow("at the limit") << QString(PrivateProfileValueLimit, QLatin1Char('x')) << true;
    QTest::newRow("beyond the limit") << QString(PrivateProfileValueLimit + 1, QLatin1Char('x')) << false;
    // Leading or trailing blanks and enclosing quotes would be stripped by the reader, as
    // readsValues shows.
    QTest::newRow("leading blank") << " /a.qly" << false;
    QTest::newRow("trailing tab") << "/a.qly\t" << false;
    QTest::newRow("in double quotes") << "\"/a.qly\"" << false;
    QTest::newRow("in single quotes") << "'/a.qly'" << false;
    // A single quote that does not enclose the value is kept.
    QTest::newRow("one quote") << "/it's.qly" << true;
    QTest::newRow("line break") << "/a\n.qly" << false;
}

void PrivateProfileTest::valuesThatReadBackUnchanged()
{
    QFETCH(QString, value);
    QFETCH(bool, unchanged);
    QCOMPARE(ReadsBackUnchanged(value), unchanged);
    const TemporarySettings settings;
    // The prediction is checked against a real write and read. A refused write is allowed only for
    // values predicted to change. An accepted one must read back equal exactly when predicted.
    if (WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), value, settings.path))
        QCOMPARE(settings.value(QStringLiteral("S"), QStringLiteral("K")) == value, unchanged);
    else
        QVERIFY(!unchanged);
}

void PrivateProfileTest::lockOfAWriterThatDiedIsTakenOver()
{
    const TemporarySettings settings("[Tips]\r\nCount=0\r\n");
    // The lock of a writer that was killed: a process number above any the system hands out.
    QFile lock(settings.path + QStringLiteral(".lock"));
    QVERIFY(lock.open(QIODevice::WriteOnly));
    // Four lines: process number, program name, host name and machine id. The host name and
    // machine id are this machine's own, so the lock reads as one written here.
    lock.write("4194304\nsettings_writer\n" + QSysInfo::machineHostName().toUtf8() + '\n'
               + QSysInfo::machineUniqueId() + '\n');
    lock.close();
    // A live owner's lock would make the write give up after its bounded wait.
    QVERIFY(WritePrivateProfileString(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup"), QStringLiteral("1"),
                                      settings.path));
    // Taking over the lock ends with the write removing it.
    QVERIFY(!lock.exists());
}

void PrivateProfileTest::failedWriteSaysWhy_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("failure"); // %1: the file
    QTest::newRow("no such folder") << "missing folder" << "\"%1.lock\" cannot be created: No such file or directory";
    QTest::newRow("full disk") << "file size limit" << "\"%1.lock\" cannot be created: File too large";
    // The lock fits, the settings do not.
    QTest::newRow("full disk after the lock") << "room for the lock" << "File too large";
    QTest::newRow("read-only folder") << "read-only folder" << "\"%1.lock\" cannot be created: Permission denied";
    // These two rows fail while reading the existing file, so their reason speaks of reading, not
    // of the lock.
    QTest::newRow("huge file") << "huge file" << "the file could not be read: it is larger than 1 MiB, more than settings ever take";
    QTest::newRow("FIFO") << "fifo" << "the file could not be read: not a regular file";
}

// A write that cannot be made says what the system said (never that another program holds the
// file, which nothing does here), and leaves nothing behind.
void PrivateProfileTest::failedWriteSaysWhy()
{
    QFETCH(QString, cause);
    QFETCH(QString, failure);
    const TemporarySettings settings;
    QString path = settings.path;
    QString reason;
    // Every row writes S/K through this lambda, so reason is filled by the same call. path may be
    // changed before the call.
    const auto write = [&](const QString &value = QStringLiteral("V")) {
        return WritePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), value, path, &reason);
    };
    bool written = true;
    if (cause == QLatin1String("missing folder")) {
        // A path inside a folder that does not exist.
        path = settings.folder.filePath(QStringLiteral("gone/Settings.ini"));
        written = write();
    } else if (cause == QLatin1String("file size limit")) {
        // With zero bytes allowed, writing the lock already fails with "File too large".
        const FileSizeLimit fullDisk(0);
        written = write();
    } else if (cause == QLatin1String("room for the lock")) {
        const FileSizeLimit fullDisk(1024);
        // 1024 bytes take the lock, but a value of eight times PrivateProfileValueLimit characters
        // makes the settings text larger than that.
        written = write(QString(PrivateProfileValueLimit, QLatin1Char('v')).repeated(8));
    } else if (cause == QLatin1String("huge file")) {
        // A value line of 2 MiB: no settings file of ours, and it is not taken whole.
        writeFileOrFail(path, "[S]\r\nK=" + QByteArray(2 << 20, 'v') + "\r\n");
        // The oversized file reads as empty rather than as part of the value.
        QCOMPARE(ReadPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), path), QString());
        written = write();
        // 7 bytes for "[S]\r\nK=", 2 MiB of value and 2 for the line end: the failed write left
        // the file at its old size.
        QCOMPARE(QFileInfo(path).size(), qint64(7 + (2 << 20) + 2));
    } else if (cause == QLatin1String("fifo")) {
        // A FIFO takes the place of the settings file, with no process writing into it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Read at once, never waiting for a writer.
        QCOMPARE(ReadPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), path), QString());
        written = write();
    } else {
        // Root ignores the folder's missing write bit, so this row could not fail there.
        if (::geteuid() == 0)
            QSKIP("Runs as root, whom a read-only folder does not stop: run as an ordinary user to see this row.");
        // The write bit is removed for the write alone and restored on the next step, before the
        // checks, so the temporary folder can still be removed.
        QVERIFY(QFile::setPermissions(settings.folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        written = write();
        QFile::setPermissions(settings.folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // Every row must fail, report the expected reason with the path filled in, and leave no lock
    // or new file.
    QVERIFY(!written);
    QCOMPARE(reason, failure.arg(path));
    // Settings.ini is expected when it existed before the write or is the FIFO. Otherwise the
    // folder must be empty.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QFileInfo::exists(path) || cause == QLatin1String("fifo") ? QStringList{QStringLiteral("Settings.ini")}
                                                                        : QStringList());
}

void PrivateProfileTest::settingsLiveBesideAWritableProgram()
{
    QTemporaryDir program;
    QTemporaryDir config;
    const QString configFolder = config.filePath(QStringLiteral("Quillary"));
    // The program folder is writable, so the settings stay beside it and the config folder is not
    // even created.
    QCOMPARE(SettingsFilePathFor(program.path(), configFolder), program.filePath(QStringLiteral("Settings.ini")));
    QCOMPARE(WritableFolderFor(program.path(), configFolder), program.path());
    QVERIFY(!QFileInfo::exists(configFolder));
}

void PrivateProfileTest::settingsMoveToTheConfigFolderOfAReadOnlyProgram()
{
    QTemporaryDir program;
    QTemporaryDir config;
    const QString configFolder = config.filePath(QStringLiteral("Quillary"));
    // The copy kept in the program folder, which becomes read-only below.
    const QByteArray distributed = "[Tips]\r\nCount=1\r\nTip1=Hello\r\n";
    QFile file(program.filePath(QStringLiteral("Settings.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(distributed);
    file.close();
    QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Some users, such as root, can still write there. The row is then skipped after the bit is
    // restored.
    const bool stillWritable = QFileInfo(program.path()).isWritable();
    if (stillWritable) {
        QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSKIP("this user may write to any folder");
    }

    const QString path = SettingsFilePathFor(program.path(), configFolder);
    QCOMPARE(path, configFolder + QStringLiteral("/Settings.ini"));
    // The path has moved to the config folder, yet reading it gives the tip from the program
    // folder's copy, and writing there works.
    QCOMPARE(ReadIniString(QStringLiteral("Tips"), QStringLiteral("Tip1"), path), QStringLiteral("Hello"));
    QVERIFY(WriteIniString(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup"), QStringLiteral("1"), path));
    // A second start keeps the user's copy.
    QCOMPARE(SettingsFilePathFor(program.path(), configFolder), path);
    QCOMPARE(ReadIniString(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup"), path), QStringLiteral("1"));
    QCOMPARE(WritableFolderFor(program.path(), configFolder), configFolder);
    // Write permission is restored so QTemporaryDir can delete the folder.
    QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void PrivateProfileTest::settingsPathOverrideIsTheSettingsFile()
{
    const TemporarySettings settings;
    // Creating TemporarySettings is expected to point SettingsFilePath() at its file.
    // dialogFolderIsRememberedOnlyWhenItChanged relies on this when it checks settings.exists().
    QCOMPARE(SettingsFilePath(), settings.path);
}

void PrivateProfileTest::createdConfigFoldersArePrivate()
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral(".config"));
    // Three folder levels below home, none of which exists yet.
    const QString configFolder = config + QStringLiteral("/Quillary/Quillary");
    // A program folder that cannot be written (here: none at all) sends the settings there.
    QCOMPARE(WritableFolderFor(home.filePath(QStringLiteral("missing")), configFolder), configFolder);
    // All six group and other bits. The mask must find none of them on any of the three created
    // levels.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString &folder : {config, config + QStringLiteral("/Quillary"), configFolder}) {
        QVERIFY2(QFileInfo(folder).isDir(), qPrintable(folder));
        QCOMPARE(QFileInfo(folder).permissions() & others, QFileDevice::Permissions());
    }
}

void PrivateProfileTest::tipsOfANewerReleaseReachTheUsersCopy_data()
{
    QTest::addColumn<QByteArray>("userCopy");
    QTest::addColumn<QByteArray>("expected");

    // Keys of the user's own that must come through the refresh unchanged.
    const QByteArray ownKeys = "[Editing]\r\nStripFirstLines=1\r\n";
    // Count and Tip1 take the new values in place, Tip2 is added after the section's last key, and
    // ShowAtStartup and Editing are kept.
    QTest::newRow("older copy")
        << "[Tips]\r\nCount=1\r\nTip1=Old\r\nShowAtStartup=1\r\n\r\n" + ownKeys
        << "[Tips]\r\nCount=2\r\nTip1=One\r\nShowAtStartup=1\r\nTip2=Two\r\n\r\n" + ownKeys;
    // Without a Tips section, the new one is appended after a blank line.
    QTest::newRow("copy without tips")
        << ownKeys << ownKeys + "\r\n[Tips]\r\nCount=2\r\nTip1=One\r\nTip2=Two\r\n";
    // A copy already holding these tips, even in another key order, comes back byte for byte.
    const QByteArray current = "[Tips]\r\nShowAtStartup=0\r\nCount=2\r\nTip1=One\r\nTip2=Two\r\n\r\n" + ownKeys;
    QTest::newRow("current copy is left as it is") << current << current;
}

void PrivateProfileTest::tipsOfANewerReleaseReachTheUsersCopy()
{
    QFETCH(QByteArray, userCopy);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    const QString distributed = folder.filePath(QStringLiteral("distributed.ini"));
    const QString path = folder.filePath(QStringLiteral("Settings.ini"));
    // The newer file, with two tips.
    writeFileOrFail(distributed, "[Tips]\r\nCount=2\r\nTip1=One\r\nTip2=Two\r\n");
    writeFileOrFail(path, userCopy);
    RefreshDistributedTips(distributed, path);
    QCOMPARE(readFile(path), expected);
}

void PrivateProfileTest::dialogFolderIsRememberedOnlyWhenItChanged()
{
    const TemporarySettings settings;
    // The second and third arguments are compared and the third is stored. Equal folders write
    // nothing, not even creating the file.
    RememberDialogFolder(QStringLiteral("AddFiles"), QStringLiteral("/data/"), QStringLiteral("/data/"));
    QVERIFY(!settings.exists());
    // Folders that differ only in case count as a change, and the new one is stored.
    RememberDialogFolder(QStringLiteral("AddFiles"), QStringLiteral("/data/"), QStringLiteral("/Data/"));
    QCOMPARE(ReadDialogFolder(QStringLiteral("AddFiles")), QStringLiteral("/Data/"));
    // A folder whose name holds a line break is not remembered; the stored one stays.
    const QByteArray before = settings.bytes();
    RememberDialogFolder(QStringLiteral("AddFiles"), QStringLiteral("/Data/"),
                         QStringLiteral("/x\n[Editing]\nStripFirstLines=1\n/"));
    QCOMPARE(settings.bytes(), before);
}

// QTEST_MAIN supplies main(), which creates the application object and runs the private slots as
// test functions.
QTEST_MAIN(PrivateProfileTest)
#include "private_profile_test.moc"
