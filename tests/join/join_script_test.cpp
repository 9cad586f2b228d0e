#include "join/join_options.h"
#include "join/join_paths.h"
#include "join/join_script.h"
#include "scripted_platform.h"
#include "version.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray scriptOf(const QList<QByteArray> &copyLines)
{
    QList<QByteArray> lines{"@echo off", "echo Generated with Quillary", QByteArray("echo Visit us at: ") + Version::MakerUrl};
    lines << copyLines << "echo Joined Succesfully!" << "rmdir /run/q/qly.tmp" << "cls" << "exit";
    return lines.join("\r\n") + "\r\n";
}

} // namespace

class JoinScriptTest : public QObject {
    Q_OBJECT
private slots:
    void scriptText_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("insert");
        QTest::addColumn<QByteArray>("expected");

        const QStringList three{QString(), "/in/a.txt", "/in/b.txt", "/in/c.txt"};
        QTest::newRow("three files") << three << "/out/all.txt" << QString()
                                     << scriptOf({R"(Copy /b "/in/a.txt" "/out/all.txt")",
                                                  R"(Copy /b "/out/all.txt"+"/in/b.txt" "/out/all.txt")",
                                                  R"(Copy /b "/out/all.txt"+"/in/c.txt" "/out/all.txt")"});
        QTest::newRow("three files with insert")
            << three << "/out/all.txt" << "/in/sep.txt"
            << scriptOf({R"(Copy /b "/in/a.txt" "/out/all.txt")", R"(Copy /b "/out/all.txt"+"/in/sep.txt" "/out/all.txt")",
                         R"(Copy /b "/out/all.txt"+"/in/b.txt" "/out/all.txt")",
                         R"(Copy /b "/out/all.txt"+"/in/sep.txt" "/out/all.txt")",
                         R"(Copy /b "/out/all.txt"+"/in/c.txt" "/out/all.txt")"});
        QTest::newRow("percent signs doubled in every path")
            << QStringList{QString(), "/in/50% off.txt", "/in/%PATH%.txt"} << "/out/%%.txt" << "/in/1%.txt"
            << scriptOf({R"(Copy /b "/in/50%% off.txt" "/out/%%%%.txt")",
                         R"(Copy /b "/out/%%%%.txt"+"/in/1%%.txt" "/out/%%%%.txt")",
                         R"(Copy /b "/out/%%%%.txt"+"/in/%%PATH%%.txt" "/out/%%%%.txt")"});
        QTest::newRow("empty FilesToJoin") << QStringList() << "/out/all.txt" << "/in/sep.txt" << scriptOf({});
        QTest::newRow("index 0 only") << QStringList{QString()} << "/out/all.txt" << QString() << scriptOf({});
        QTest::newRow("one file, insert unused") << QStringList{QString(), "/in/a.txt"} << "/out/all.txt" << "/in/sep.txt"
                                                 << scriptOf({R"(Copy /b "/in/a.txt" "/out/all.txt")"});
        QTest::newRow("non-ASCII in system encoding")
            << QStringList{QString(), "/in/café.txt", "/in/b.txt"} << "/out/all.txt" << QString()
            << scriptOf({"Copy /b \"/in/caf\xc3\xa9.txt\" \"/out/all.txt\"",
                         R"(Copy /b "/out/all.txt"+"/in/b.txt" "/out/all.txt")"});
    }
    void scriptText()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, output);
        QFETCH(QString, insert);
        QFETCH(QByteArray, expected);
        JoinScriptInput input{files, output, std::nullopt, QStringLiteral("/run/q/qly.tmp")};
        if (!insert.isEmpty())
            input.insertFile = insert;
        QCOMPARE(JoinScriptBytes(input), expected);
    }

    void writeJoinScriptWritesTheFileAndEmptiesFilesToJoin()
    {
        ScriptedPlatform platform;
        QTemporaryDir temp;
        platform.tempFolder = temp.path();
        SetJoinEditingOptionsReader([] {
            EditingOptions options;
            options.insertBetweenFiles = true;
            options.insertBetweenFilesValue = QStringLiteral("/in/sep.txt");
            return options;
        });
        FilesToJoin = QStringList{QString(), "/in/a.txt", "/in/b.txt"};
        QVERIFY(WriteJoinScript(QStringLiteral("/out/all.txt")));
        SetJoinEditingOptionsReader({});
        QVERIFY(FilesToJoin.isEmpty());

        QFile script(joinScriptPath());
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QByteArray expected = QByteArray("@echo off\r\necho Generated with Quillary\r\necho Visit us at: ")
            + Version::MakerUrl
            + "\r\nCopy /b \"/in/a.txt\" \"/out/all.txt\"\r\n"
              "Copy /b \"/out/all.txt\"+\"/in/sep.txt\" \"/out/all.txt\"\r\n"
              "Copy /b \"/out/all.txt\"+\"/in/b.txt\" \"/out/all.txt\"\r\n"
              "echo Joined Succesfully!\r\nrmdir "
            + QFile::encodeName(temp.path()) + "/qly.tmp\r\ncls\r\nexit\r\n";
        QCOMPARE(script.readAll(), expected);
        script.remove();
    }

    void scriptCanCarry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("carried");
        QTest::newRow("plain") << "/in/a b+c.txt" << true;
        QTest::newRow("percent and non-ASCII") << "/in/50% café.txt" << true;
        QTest::newRow("double quote") << "/in/say \"hi\".txt" << false;
        QTest::newRow("carriage return") << "/in/a\rb.txt" << false;
        QTest::newRow("line feed") << "/in/a\nb.txt" << false;
        QTest::newRow("not encodable") << QStringLiteral("/in/") + QChar(0xD800) + QStringLiteral(".txt") << false;
    }
    void scriptCanCarry()
    {
        QFETCH(QString, path);
        QFETCH(bool, carried);
        QCOMPARE(ScriptCanCarry(path), carried);
    }
};

QTEST_GUILESS_MAIN(JoinScriptTest)
#include "join_script_test.moc"
