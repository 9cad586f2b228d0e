// Any bytes as a file that may be a word-processor document: the test of its bytes reads only
// within the file (the sanitizers watch its zip, compound file and XML readers), answers for every
// regular file it can read, answers alike each time, and takes Rich Text by its header whatever
// follows.
#include "filelist/word_documents.h"
#include "fuzz_files.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString path = throwawayFolder() + QStringLiteral("/document");
    expect(writeFile(path, bytes), "the input could not be written");
    const std::optional<bool> first = IsWordDocumentByContent(path);
    expect(first.has_value(), "a readable file got no answer");
    expect(IsWordDocumentByContent(path) == first, "the same bytes got another answer");
    if (bytes.startsWith("{\\rtf"))
        expect(*first, "Rich Text was not taken for a document");
    return 0;
}
