#include "platform/private_profile.h"
#include "settings/settings_file.h"
#include "temporary_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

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
    void settingsLiveBesideAWritableProgram();
    void settingsMoveToTheConfigFolderOfAReadOnlyProgram();
    void settingsPathOverrideLeavesWritableFolderAlone();
    void dialogFolderIsRememberedOnlyWhenItChanged();
};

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
    QTest::newRow("double quotes") << QByteArray("[S]\r\nK=\"  a b \"\r\n") << "S" << "K" << "  a b ";
    QTest::newRow("single quotes") << QByteArray("[S]\r\nK='x'\r\n") << "S" << "K" << "x";
    QTest::newRow("unmatched quotes stay") << QByteArray("[S]\r\nK=\"x'\r\n") << "S" << "K" << "\"x'";
    QTest::newRow("lone quote stays") << QByteArray("[S]\r\nK=\"\r\n") << "S" << "K" << "\"";
    QTest::newRow("empty value") << QByteArray("[S]\r\nK=\r\n") << "S" << "K" << "";
    QTest::newRow("value keeps its equals signs") << QByteArray("[S]\r\nK=a=b\r\n") << "S" << "K" << "a=b";
    QTest::newRow("comment is no key") << QByteArray("[S]\r\n;K=1\r\n") << "S" << ";K" << "";
    QTest::newRow("first of two equal keys") << QByteArray("[S]\r\nK=1\r\nk=2\r\n") << "S" << "K" << "1";
    QTest::newRow("LF line ends") << QByteArray("[S]\nA=1\nK=2\n") << "S" << "K" << "2";
    QTest::newRow("no final line end") << QByteArray("[S]\r\nK=2") << "S" << "K" << "2";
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
    QVERIFY(!settings.exists());
}

void PrivateProfileTest::firstWriteCreatesFileAndSection()
{
    const TemporarySettings settings;
    QVERIFY(WritePrivateProfileString(QStringLiteral("NewList"), QStringLiteral("ListType"), QStringLiteral("WORD"),
                                      settings.path));
    QVERIFY(WritePrivateProfileString(QStringLiteral("NewList"), QStringLiteral("DoNotAskMeAgain"), QStringLiteral("1"),
                                      settings.path));
    QCOMPARE(settings.bytes(), QByteArray("[NewList]\r\nListType=WORD\r\nDoNotAskMeAgain=1\r\n"));
}

void PrivateProfileTest::writeKeepsEveryOtherLine()
{
    // LF-only input with comments, unknown keys, an 8-bit byte that is no valid UTF-8 and a
    // blank line ending the section.
    const TemporarySettings settings("; my settings\n[Editing]\nstripfirstlines = 0 ; old\nUnknown=\xe9t\xe9\n\n"
                                     "[Tips]\nCount=2\n");
    WritePrivateProfileString(QStringLiteral("EDITING"), QStringLiteral("StripFirstLines"), QStringLiteral("1"),
                              settings.path);
    WritePrivateProfileString(QStringLiteral("Editing"), QStringLiteral("SkipFirstFile"), QStringLiteral("2"),
                              settings.path);
    WritePrivateProfileString(QStringLiteral("Commondialog"), QStringLiteral("AddFiles"), QStringLiteral("/home/a/"),
                              settings.path);
    QCOMPARE(settings.bytes(), QByteArray("; my settings\r\n[Editing]\r\nstripfirstlines=1\r\nUnknown=\xe9t\xe9\r\n"
                                          "SkipFirstFile=2\r\n\r\n[Tips]\r\nCount=2\r\n\r\n"
                                          "[Commondialog]\r\nAddFiles=/home/a/\r\n"));
}

void PrivateProfileTest::writeMakesReadOnlyFileWritable()
{
    const TemporarySettings settings("[Tips]\r\nShowAtStartup=0\r\n");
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
    QFile before(settings.path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    QVERIFY(WritePrivateProfileString(QStringLiteral("Tips"), QStringLiteral("Tip1"), QStringLiteral("short"),
                                      settings.path));
    QCOMPARE(before.readAll(), old);
    QCOMPARE(settings.value(QStringLiteral("Tips"), QStringLiteral("Tip1")), QStringLiteral("short"));
    QCOMPARE(QDir(settings.folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Settings.ini")});
}

void PrivateProfileTest::valuesRoundTripInTheSystemEncoding()
{
    const TemporarySettings settings;
    const QString path = QStringLiteral("/home/anaïs/Überblick.txt");
    WritePrivateProfileString(QStringLiteral("Editing"), QStringLiteral("InsertBetweenFilesValue"), path, settings.path);
    QCOMPARE(settings.value(QStringLiteral("Editing"), QStringLiteral("InsertBetweenFilesValue")), path);
    QVERIFY(settings.bytes().contains(path.toLocal8Bit()));
}

void PrivateProfileTest::settingsLiveBesideAWritableProgram()
{
    QTemporaryDir program;
    QTemporaryDir config;
    const QString configFolder = config.filePath(QStringLiteral("Quillary"));
    QCOMPARE(SettingsFilePathFor(program.path(), configFolder), program.filePath(QStringLiteral("Settings.ini")));
    QCOMPARE(WritableFolderFor(program.path(), configFolder), program.path());
    QVERIFY(!QFileInfo::exists(configFolder));
}

void PrivateProfileTest::settingsMoveToTheConfigFolderOfAReadOnlyProgram()
{
    QTemporaryDir program;
    QTemporaryDir config;
    const QString configFolder = config.filePath(QStringLiteral("Quillary"));
    const QByteArray distributed = "[Tips]\r\nCount=1\r\nTip1=Hello\r\n";
    QFile file(program.filePath(QStringLiteral("Settings.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(distributed);
    file.close();
    QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool stillWritable = QFileInfo(program.path()).isWritable();
    if (stillWritable) {
        QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSKIP("this user may write to any folder");
    }

    const QString path = SettingsFilePathFor(program.path(), configFolder);
    QCOMPARE(path, configFolder + QStringLiteral("/Settings.ini"));
    QCOMPARE(ReadIniString(QStringLiteral("Tips"), QStringLiteral("Tip1"), path), QStringLiteral("Hello"));
    QVERIFY(WriteIniString(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup"), QStringLiteral("1"), path));
    // A second start keeps the user's copy.
    QCOMPARE(SettingsFilePathFor(program.path(), configFolder), path);
    QCOMPARE(ReadIniString(QStringLiteral("Tips"), QStringLiteral("ShowAtStartup"), path), QStringLiteral("1"));
    QCOMPARE(WritableFolderFor(program.path(), configFolder), configFolder);
    QFile::setPermissions(program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void PrivateProfileTest::settingsPathOverrideLeavesWritableFolderAlone()
{
    const TemporarySettings settings;
    QCOMPARE(SettingsFilePath(), settings.path);
    QCOMPARE(WritableProgramFolder(), ProgramFolder());
}

void PrivateProfileTest::dialogFolderIsRememberedOnlyWhenItChanged()
{
    const TemporarySettings settings;
    RememberDialogFolder(QStringLiteral("AddFiles"), QStringLiteral("/data/"), QStringLiteral("/data/"));
    QVERIFY(!settings.exists());
    RememberDialogFolder(QStringLiteral("AddFiles"), QStringLiteral("/data/"), QStringLiteral("/Data/"));
    QCOMPARE(ReadDialogFolder(QStringLiteral("AddFiles")), QStringLiteral("/Data/"));
}

QTEST_MAIN(PrivateProfileTest)
#include "private_profile_test.moc"
