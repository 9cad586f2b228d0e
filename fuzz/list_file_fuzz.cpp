// Any bytes read as a list file: the reader holds, a list keeps at most its row limit of what was
// read, a smaller row limit gives the first rows and the same count, and a list that was read,
// written and read again has the same type and rows.
#include "filelist/file_list.h"
#include "fuzz_files.h"
#include "persistence/list_file_format.h"

#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const ListFileContents read = readListFileBytes(bytes);
    if (read.status != ListFileContents::Status::Ok) {
        expect(read.rows.isEmpty(), "a file that is refused gives rows");
        return 0;
    }
    expect(read.listType == ListType::Text || read.listType == ListType::Word, "an unknown list type was accepted",
           ListTypeText(read.listType));

    expect(read.rows.size() == std::min<qsizetype>(read.rowsInFile, FileList::MaxRows),
           "rows within the limit are not all kept");
    const ListFileContents cut = readListFileBytes(bytes, 2);
    expect(cut.status == read.status && cut.rowsInFile == read.rowsInFile, "a row limit changes what the file holds");
    expect(cut.rows == read.rows.first(std::min<qsizetype>(read.rows.size(), 2)), "a row limit changes the first rows");

    FileList list;
    list.setRows(read.rows);
    expect(list.count() == std::min<qsizetype>(read.rows.size(), FileList::MaxRows),
           "the list does not hold the rows read up to its limit", QString::number(list.count()));

    // Saving refuses a list with a cell the format cannot hold.
    if (firstUnstorableRow(list.rows()) >= 0)
        return 0;
    const ListFileContents again = readListFileBytes(listFileBytes(read.listType, list.rows()));
    expect(again.status == ListFileContents::Status::Ok && again.listType == read.listType,
           "a written list file does not read back as valid");
    expect(again.rows == list.rows(), "a written list file reads back other rows");
    return 0;
}
