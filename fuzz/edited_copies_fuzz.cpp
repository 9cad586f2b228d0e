// The streaming edited copy against the plain line model, for any bytes, counts and block size.
#include "edited_copy_reference.h"
#include "fuzz_files.h"
#include "join/edited_copies.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

namespace {

// Eighths up to 31 (halves test the rounding), or the largest count the Preferences allow.
double consumeCount(FuzzedDataProvider &input)
{
    const uint8_t code = input.ConsumeIntegral<uint8_t>();
    return code == 255 ? 1e15 : code / 8.0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const StripCounts counts{consumeCount(input), consumeCount(input)};
    const qsizetype blockSize = input.ConsumeIntegralInRange(1, 64);
    const QByteArray source = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());

    const QString sourcePath = throwawayFolder() + QStringLiteral("/f.txt");
    const QString copyPath = throwawayFolder() + QStringLiteral("/copy");
    expect(writeFile(sourcePath, source), "the source cannot be made");
    const QString failure = WriteEditedCopy(sourcePath, copyPath, counts, QStringLiteral("f.txt"), blockSize);
    expect(failure.isEmpty(), "the copy failed", failure);
    const QByteArray expected = referenceEditedCopy(source, counts.first, counts.last,
                                                    "Document \"f.txt\" is empty. Too many lines were stripped off!");
    expect(readFile(copyPath) == expected, "the copy differs from the line model",
           QStringLiteral("first %1, last %2, block %3").arg(counts.first).arg(counts.last).arg(blockSize));
    return 0;
}
