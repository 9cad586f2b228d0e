// The streaming edited copy against the plain model of every edit, for any bytes, counts, marks
// and block size.
#include "edited_copy_reference.h"
#include "fuzz_files.h"
#include "join/edited_copy.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <iterator>

namespace {

// Eighths up to 31 (halves test the rounding), or the largest count the Preferences allow.
double consumeCount(FuzzedDataProvider &input)
{
    // Code 12 gives 1.5 and code 254 gives 31.75; only code 255 is set apart.
    const uint8_t code = input.ConsumeIntegral<uint8_t>();
    return code == 255 ? 1e15 : code / 8.0;
}

// The first joined file's mark: none, or one of the marks a later file may share.
QByteArray consumeFirstFileMark(FuzzedDataProvider &input)
{
    const QByteArray marks[] = {QByteArray(), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF"),
                                QByteArray("\xFF\xFE\0\0", 4), QByteArray("\0\0\xFE\xFF", 4)};
    // The upper bound is the array's last index, so every index picked names one of the five
    // marks.
    return marks[input.ConsumeIntegralInRange<size_t>(0, std::size(marks) - 1)];
}

} // namespace

// The order of consumption matters: the edits and the block size are taken first, so the source
// gets every byte that is left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    CopyEdits edits;
    // Half the inputs strip no lines at all, so copies without stripping are checked too.
    if (input.ConsumeBool())
        edits.lines = StripCounts{consumeCount(input), consumeCount(input)};
    edits.ensureFinalLineBreak = input.ConsumeBool();
    edits.removeByteOrderMark = input.ConsumeBool();
    edits.firstFileMark = consumeFirstFileMark(input);
    // Blocks of 1 to 64 bytes make even short sources span several blocks.
    const qsizetype blockSize = input.ConsumeIntegralInRange(1, 64);
    const QByteArray source = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    // Every input reuses the same two paths in the run's one folder, so each run overwrites the
    // last.
    const QString sourcePath = throwawayFolder() + QStringLiteral("/f.txt");
    const QString copyPath = throwawayFolder() + QStringLiteral("/copy");
    expect(writeFile(sourcePath, source), "the source cannot be made");
    const QString failure = WriteEditedCopy(sourcePath, copyPath, edits, QStringLiteral("f.txt"), blockSize);
    // The model gets the message for the same file name that the copy was given.
    const std::optional<QByteArray> expected =
        referenceEditedCopy(source, edits, "Document \"f.txt\" is empty. Too many lines were stripped off!");
    const QString detail = QStringLiteral("strip %1 (first %2, last %3), break %4, mark %5, block %6")
                               .arg(edits.lines.has_value())
                               .arg(edits.lines ? edits.lines->first : 0)
                               .arg(edits.lines ? edits.lines->last : 0)
                               .arg(edits.ensureFinalLineBreak)
                               .arg(edits.removeByteOrderMark)
                               .arg(blockSize);
    // With no model output, the copy must refuse, and its failure text must begin as checked.
    if (!expected) {
        expect(failure.startsWith(QStringLiteral("lines cannot be stripped off")), "wide text was stripped", detail);
        return 0;
    }
    // An empty failure text means the copy succeeded; it is then compared byte for byte with the
    // model.
    expect(failure.isEmpty(), "the copy failed", failure);
    expect(readFile(copyPath) == *expected, "the copy differs from the model", detail);
    return 0;
}
