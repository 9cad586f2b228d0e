/*
 * Checks the join script generator. JoinScriptBytes turns a JoinPlan (its sources, output path,
 * optional insert file and owned folder) into the bytes of a batch script. WriteJoinScript puts
 * those bytes at plan.scriptPath(), and ScriptCanCarry says whether a path can appear in the
 * script at all. scriptOf builds each expected script around the copy lines a case lists, so a row
 * states only what differs. The written script is compared with JoinScriptBytes of the same plan,
 * so the two must stay in step.
 */
#include "join/join_script.h"
#include "join_test_files.h"
#include "version.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Puts a fixed header and trailer around the copy lines. The trailer's rmdir names qly.tmp under
// the plan's folder, which scriptText sets to /run/q. Lines are joined with CRLF, and the last one
// ends in CRLF too.
QByteArray scriptOf(const QList<QByteArray> &copyLines)
{
    QList<QByteArray> lines{"@echo off", "echo Generated with Quillary", QByteArray("echo Visit us at: ") + Version::MakerUrl};
    lines << copyLines << "echo Joined Succesfully!" << "rmdir \"/run/q/qly.tmp\"" << "cls" << "exit";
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

        const QStringList three{"/in/a.txt", "/in/b.txt", "/in/c.txt"};
        // The first source is copied onto the output, and each later source is appended by copying
        // output+source back onto the output.
        QTest::newRow("three files") << three << "/out/all.txt" << QString()
                                     << scriptOf({R"(Copy /b "/in/a.txt" "/out/all.txt")",
                                                  R"(Copy /b "/out/all.txt"+"/in/b.txt" "/out/all.txt")",
                                                  R"(Copy /b "/out/all.txt"+"/in/c.txt" "/out/all.txt")"});
        // The insert goes only between files: three sources give two insert lines, with none after
        // the last.
        QTest::newRow("three files with insert")
            << three << "/out/all.txt" << "/in/sep.txt"
            << scriptOf({R"(Copy /b "/in/a.txt" "/out/all.txt")", R"(Copy /b "/out/all.txt"+"/in/sep.txt" "/out/all.txt")",
                         R"(Copy /b "/out/all.txt"+"/in/b.txt" "/out/all.txt")",
                         R"(Copy /b "/out/all.txt"+"/in/sep.txt" "/out/all.txt")",
                         R"(Copy /b "/out/all.txt"+"/in/c.txt" "/out/all.txt")"});
        // Every % in the sources, the insert and the output is doubled, so "%%" in the output name
        // becomes "%%%%".
        QTest::newRow("percent signs doubled in every path")
            << QStringList{"/in/50% off.txt", "/in/%PATH%.txt"} << "/out/%%.txt" << "/in/1%.txt"
            << scriptOf({R"(Copy /b "/in/50%% off.txt" "/out/%%%%.txt")",
                         R"(Copy /b "/out/%%%%.txt"+"/in/1%%.txt" "/out/%%%%.txt")",
                         R"(Copy /b "/out/%%%%.txt"+"/in/%%PATH%%.txt" "/out/%%%%.txt")"});
        // With no sources, only the header and trailer remain, even with an insert set.
        QTest::newRow("no sources") << QStringList() << "/out/all.txt" << "/in/sep.txt" << scriptOf({});
        QTest::newRow("one file, insert unused") << QStringList{"/in/a.txt"} << "/out/all.txt" << "/in/sep.txt"
                                                 << scriptOf({R"(Copy /b "/in/a.txt" "/out/all.txt")"});
        // The é is expected as its UTF-8 bytes.
        QTest::newRow("non-ASCII in system encoding")
            << QStringList{"/in/café.txt", "/in/b.txt"} << "/out/all.txt" << QString()
            << scriptOf({"Copy /b \"/in/caf\xc3\xa9.txt\" \"/out/all.txt\"",
                         R"(Copy /b "/out/all.txt"+"/in/b.txt" "/out/all.txt")"});
    }
    void scriptText()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, output);
        QFETCH(QString, insert);
        QFETCH(QByteArray, expected);
        JoinPlan plan;
        plan.sources = files;
        plan.outputPath = output;
        plan.folder = OwnedFolder::at(QStringLiteral("/run/q"));
        // An empty insert column leaves plan.insertFile unset, so that row joins without an
        // insert.
        if (!insert.isEmpty())
            plan.insertFile = insert;
        QCOMPARE(JoinScriptBytes(plan), expected);
    }

    // The script is a new file of the join's folder: whatever already stands at its name, a
    // link above all, is neither followed nor replaced.
    void writeJoinScriptMakesANewFileOnly()
    {
        QTemporaryDir temp;
        JoinPlan plan;
        plan.sources = QStringList{"/in/a.txt", "/in/b.txt"};
        plan.outputPath = "/out/all.txt";
        plan.folder = OwnedFolder::at(temp.path());
        QVERIFY(WriteJoinScript(plan));
        QCOMPARE(readFile(plan.scriptPath()), JoinScriptBytes(plan));

        // A link placed at the script's name must make the write fail rather than write through
        // it, and the link's target keeps its bytes.
        QVERIFY(QFile::remove(plan.scriptPath()));
        QVERIFY(writeFile(temp.filePath("target"), "untouched"));
        QVERIFY(QFile::link(temp.filePath("target"), plan.scriptPath()));
        QVERIFY(!WriteJoinScript(plan));
        QCOMPARE(readFile(temp.filePath("target")), QByteArray("untouched"));
    }

    void scriptCanCarry_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("carried");
        QTest::newRow("plain") << "/in/a b+c.txt" << true;
        QTest::newRow("percent and non-ASCII") << "/in/50% café.txt" << true;
        QTest::newRow("double quote") << "/in/say \"hi\".txt" << true;
        QTest::newRow("carriage return") << "/in/a\rb.txt" << true;
        QTest::newRow("line feed") << "/in/a\nb.txt" << true;
        // A lone surrogate has no encoding and is the only case here that is refused; quotes, line
        // breaks and shell characters all pass.
        QTest::newRow("not encodable") << QStringLiteral("/in/") + QChar(0xD800) + QStringLiteral(".txt") << false;
        QTest::newRow("shell characters") << "/in/&^!;$`'-x %%.txt" << true;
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
