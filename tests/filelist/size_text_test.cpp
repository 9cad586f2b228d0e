/*
 * Checks that KilobytesText writes kilobyte counts, either leaving zero without digits or writing
 * it as 0, and that KilobytesInText reads such texts back. Reading accepts decimals, blanks and a
 * missing suffix, and gives no value for texts without a finite number.
 */
#include "filelist/size_text.h"

#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

// This registration lets std::optional<double> serve as a test-data column and be compared by
// QCOMPARE.
Q_DECLARE_METATYPE(std::optional<double>)

// The " KB" texts of the list's cells and total and of the Join wizard's written size: written
// and read back in the list's locale (C here, grouped with commas).
class SizeTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesKilobytes_data()
    {
        QTest::addColumn<qint64>("kilobytes");
        QTest::addColumn<ZeroKilobytes>("zero");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero, no digits") << qint64(0) << ZeroKilobytes::NoDigits << " KB";
        QTest::newRow("zero as a digit") << qint64(0) << ZeroKilobytes::Digit << "0 KB";
        QTest::newRow("grouped") << qint64(1002) << ZeroKilobytes::Digit << "1,002 KB";
        // As bytes, 5859376 KB is 6,000,001,024, more than 2^32 (4,294,967,296).
        QTest::newRow("past 32 bits") << qint64(5859376) << ZeroKilobytes::NoDigits << "5,859,376 KB";
        QTest::newRow("negative") << qint64(-5) << ZeroKilobytes::NoDigits << "-5 KB";
    }
    void writesKilobytes()
    {
        QFETCH(qint64, kilobytes);
        QFETCH(ZeroKilobytes, zero);
        QFETCH(QString, text);
        QCOMPARE(KilobytesText(kilobytes, zero), text);
        // Zero is skipped here because " KB" reads back as no value, as the "no digits" row shows.
        if (kilobytes != 0)
            QCOMPARE(KilobytesInText(text), std::optional<double>(double(kilobytes)));
    }

    void readsKilobytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<double>>("kilobytes");
        QTest::newRow("decimal") << "2.5 KB" << std::optional<double>(2.5);
        QTest::newRow("blanks around") << "  7  KB" << std::optional<double>(7);
        QTest::newRow("no suffix") << "12" << std::optional<double>(12);
        QTest::newRow("no digits") << " KB" << std::optional<double>();
        QTest::newRow("letters") << "abc KB" << std::optional<double>();
        // "inf" and "nan" parse as doubles but are not finite, so they must give no value.
        QTest::newRow("infinite") << "inf KB" << std::optional<double>();
        QTest::newRow("not a number") << "nan KB" << std::optional<double>();
    }
    void readsKilobytes()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<double>, kilobytes);
        QCOMPARE(KilobytesInText(text), kilobytes);
    }
};

QTEST_MAIN(SizeTextTest)
#include "size_text_test.moc"
