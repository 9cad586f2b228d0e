#include "filelist/word_documents.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// What the test reads at most: the file's start, a zip's end record (the longest comment
// included), its directory and its content types, a compound file's directory sectors.
constexpr qint64 headSize = 16 * 1024;
constexpr qint64 zipEndRecordSize = 22;
constexpr qint64 zipTailSize = zipEndRecordSize + 0xFFFF;
constexpr qint64 maxZipDirectorySize = 1024 * 1024;
constexpr qint64 maxContentTypesSize = 256 * 1024;
constexpr int maxCompoundSectorsFollowed = 256;

const QByteArray compoundFileMagic = QByteArrayLiteral("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
const QByteArray utf8ByteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// The main parts' content types of Office Open XML word-processing documents and templates,
// with and without macros, as lower case (content types compare without regard to case).
const QByteArray wordMainContentTypes[] = {
    QByteArrayLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"),
    QByteArrayLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml"),
    QByteArrayLiteral("application/vnd.ms-word.document.macroenabled.main+xml"),
    QByteArrayLiteral("application/vnd.ms-word.template.macroenabledtemplate.main+xml"),
};
const QByteArray openDocumentTextTypes[] = {
    QByteArrayLiteral("application/vnd.oasis.opendocument.text"),
    QByteArrayLiteral("application/vnd.oasis.opendocument.text-template"),
};

quint16 le16(const QByteArray &bytes, qsizetype at)
{
    return at >= 0 && at + 2 <= bytes.size() ? qFromLittleEndian<quint16>(bytes.constData() + at) : 0;
}

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return at >= 0 && at + 4 <= bytes.size() ? qFromLittleEndian<quint32>(bytes.constData() + at) : 0;
}

// A regular file opened for reading at chosen offsets; never blocks on a pipe or a device.
class OpenedFile {
public:
    explicit OpenedFile(const QByteArray &path)
        : m_fd(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)), m_owned(true)
    {
        struct stat info {};
        if (m_fd >= 0 && ::fstat(m_fd, &info) == 0 && S_ISREG(info.st_mode))
            m_size = info.st_size;
    }
    // A regular file the caller opened and keeps.
    OpenedFile(int fd, qint64 size) : m_fd(fd), m_size(size), m_owned(false) {}
    ~OpenedFile()
    {
        if (m_owned && m_fd >= 0)
            ::close(m_fd);
    }
    OpenedFile(const OpenedFile &) = delete;
    OpenedFile &operator=(const OpenedFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool isRegular() const { return m_size >= 0; }
    qint64 size() const { return m_size; }
    // Set once a read has failed: what was read cannot be trusted to be the file.
    bool readFailed() const { return m_readFailed; }

    // Up to length bytes from offset; fewer at the end of the file.
    QByteArray read(qint64 offset, qint64 length)
    {
        if (offset < 0 || length <= 0 || offset >= m_size)
            return {};
        length = qMin(length, m_size - offset);
        QByteArray bytes(length, Qt::Uninitialized);
        qint64 done = 0;
        while (done < length) {
            const ssize_t got = ::pread(m_fd, bytes.data() + done, size_t(length - done), offset + done);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                m_readFailed = got < 0;
                break;
            }
            done += got;
        }
        bytes.truncate(done);
        return bytes;
    }

private:
    int m_fd;
    qint64 m_size = -1;
    bool m_owned;
    bool m_readFailed = false;
};

// Inflates a raw deflate stream into at most limit bytes; what came out before an error or the
// limit is kept.
QByteArray inflated(const QByteArray &compressed, qsizetype limit)
{
    z_stream stream {};
    if (::inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return {};
    QByteArray output(limit, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(output.data());
    stream.avail_out = uInt(limit);
    ::inflate(&stream, Z_FINISH);
    output.truncate(limit - qsizetype(stream.avail_out));
    ::inflateEnd(&stream);
    return output;
}

// A zip member as the central directory describes it.
struct ZipMember {
    QByteArray name;
    quint16 method = 0;
    quint32 compressedSize = 0;
    quint32 localHeaderOffset = 0;
};

constexpr quint16 zipStored = 0;
constexpr quint16 zipDeflated = 8;

class ZipReader {
public:
    explicit ZipReader(OpenedFile &file) : m_file(file) {}

    // The members the central directory names, as far as the bounded read reaches; none when
    // the file has no end record (a part of a split file, a damaged zip) or needs Zip64.
    QList<ZipMember> members()
    {
        const QByteArray directory = centralDirectory();
        QList<ZipMember> found;
        qsizetype at = 0;
        while (at + 46 <= directory.size() && directory.mid(at, 4) == "PK\x01\x02") {
            const quint16 nameLength = le16(directory, at + 28);
            if (at + 46 + nameLength > directory.size())
                break;
            found.append({directory.mid(at + 46, nameLength), le16(directory, at + 10), le32(directory, at + 20),
                          le32(directory, at + 42)});
            at += 46 + nameLength + le16(directory, at + 30) + le16(directory, at + 32);
        }
        return found;
    }

    // The member's content, at most limit bytes of it, inflated when deflated.
    QByteArray content(const ZipMember &member, qsizetype limit)
    {
        const QByteArray local = m_file.read(member.localHeaderOffset, 30);
        if (local.size() < 30 || !local.startsWith("PK\x03\x04"))
            return {};
        const qint64 dataOffset = qint64(member.localHeaderOffset) + 30 + le16(local, 26) + le16(local, 28);
        const QByteArray data = m_file.read(dataOffset, qMin<qint64>(member.compressedSize, limit));
        if (member.method == zipStored)
            return data;
        return member.method == zipDeflated ? inflated(data, limit) : QByteArray();
    }

private:
    QByteArray centralDirectory()
    {
        const qint64 tailStart = qMax<qint64>(0, m_file.size() - zipTailSize);
        const QByteArray tail = m_file.read(tailStart, m_file.size() - tailStart);
        // The last end record whose comment fits in the file.
        qsizetype end = tail.lastIndexOf("PK\x05\x06");
        while (end >= 0 && end + zipEndRecordSize + le16(tail, end + 20) > tail.size())
            end = end > 0 ? tail.lastIndexOf("PK\x05\x06", end - 1) : -1;
        if (end < 0 || end + zipEndRecordSize > tail.size())
            return {};
        const quint32 size = le32(tail, end + 12);
        const quint32 offset = le32(tail, end + 16);
        if (offset == 0xFFFFFFFF || size == 0xFFFFFFFF)
            return {};
        return m_file.read(offset, qMin<qint64>(size, maxZipDirectorySize));
    }

    OpenedFile &m_file;
};

bool isWordProcessingZip(OpenedFile &file)
{
    ZipReader zip(file);
    for (const ZipMember &member : zip.members()) {
        if (member.name == "mimetype" && member.method == zipStored) {
            const QByteArray type = zip.content(member, 128).trimmed();
            if (std::find(std::begin(openDocumentTextTypes), std::end(openDocumentTextTypes), type)
                != std::end(openDocumentTextTypes))
                return true;
        } else if (member.name == "[Content_Types].xml") {
            const QByteArray types = zip.content(member, maxContentTypesSize).toLower();
            if (std::any_of(std::begin(wordMainContentTypes), std::end(wordMainContentTypes),
                            [&types](const QByteArray &type) { return types.contains(type); }))
                return true;
        }
    }
    return false;
}

// A compound file (the container of .doc and .dot, but of spreadsheets and mail too) holds a
// Word document when its directory has the stream "WordDocument".
class CompoundFileReader {
public:
    CompoundFileReader(OpenedFile &file, const QByteArray &header)
        : m_file(file), m_header(header), m_sectorSize(sectorSizeOf(header))
    {
    }

    bool hasWordDocumentStream()
    {
        if (m_sectorSize == 0)
            return false;
        quint32 sector = le32(m_header, 0x30);
        for (int followed = 0; followed < maxCompoundSectorsFollowed && isSectorNumber(sector); ++followed) {
            const QByteArray entries = m_file.read(sectorOffset(sector), m_sectorSize);
            for (qsizetype at = 0; at + 128 <= entries.size(); at += 128)
                if (isWordDocumentStream(entries.mid(at, 128)))
                    return true;
            sector = nextSector(sector);
        }
        return false;
    }

private:
    static constexpr quint32 fatEntriesInHeader = 109;
    static constexpr quint8 streamEntry = 2;

    static qint64 sectorSizeOf(const QByteArray &header)
    {
        const quint16 shift = le16(header, 0x1E);
        return header.size() >= 512 && (shift == 9 || shift == 12) ? qint64(1) << shift : 0;
    }

    // Numbers from 0xFFFFFFFA on end a chain or mark special sectors.
    static bool isSectorNumber(quint32 sector) { return sector < 0xFFFFFFFA; }

    qint64 sectorOffset(quint32 sector) const { return (qint64(sector) + 1) * m_sectorSize; }
    quint32 entriesPerSector() const { return quint32(m_sectorSize / 4); }

    quint32 readNumber(qint64 offset) { return le32(m_file.read(offset, 4), 0); }

    // The sector that holds part index of the allocation table: the first ones are listed in
    // the header, the rest in a chain of further sectors, each ending with the next one's number.
    quint32 fatSector(quint32 index)
    {
        if (index < fatEntriesInHeader)
            return le32(m_header, 0x4C + 4 * qsizetype(index));
        const quint32 perSector = entriesPerSector() - 1;
        index -= fatEntriesInHeader;
        quint32 sector = le32(m_header, 0x44);
        for (quint32 hop = 0; hop < index / perSector; ++hop) {
            if (!isSectorNumber(sector) || hop >= quint32(maxCompoundSectorsFollowed))
                return 0xFFFFFFFF;
            sector = readNumber(sectorOffset(sector) + 4 * qint64(perSector));
        }
        return isSectorNumber(sector) ? readNumber(sectorOffset(sector) + 4 * qint64(index % perSector)) : 0xFFFFFFFF;
    }

    quint32 nextSector(quint32 sector)
    {
        const quint32 table = fatSector(sector / entriesPerSector());
        if (!isSectorNumber(table))
            return 0xFFFFFFFF;
        return readNumber(sectorOffset(table) + 4 * qint64(sector % entriesPerSector()));
    }

    static bool isWordDocumentStream(const QByteArray &entry)
    {
        // UTF-16LE, and its length counts the closing NUL.
        static const QByteArray name = [] {
            QByteArray utf16;
            for (const char letter : QByteArrayLiteral("WordDocument"))
                utf16.append(letter).append('\0');
            return utf16.append(2, '\0');
        }();
        return quint8(entry.at(66)) == streamEntry && le16(entry, 64) == name.size() && entry.startsWith(name);
    }

    OpenedFile &m_file;
    const QByteArray m_header;
    const qint64 m_sectorSize;
};

// A flat OpenDocument text: XML whose root is office:document of the text type.
bool isFlatOpenDocumentText(QByteArray start)
{
    if (start.startsWith(utf8ByteOrderMark))
        start.remove(0, utf8ByteOrderMark.size());
    start = start.trimmed();
    if (!start.startsWith("<?xml") && !start.startsWith("<office:document"))
        return false;
    const qsizetype root = start.indexOf("<office:document");
    const char after = root >= 0 && root + 16 < start.size() ? start.at(root + 16) : '\0';
    if (after != ' ' && after != '\t' && after != '\r' && after != '\n')
        return false;
    return std::any_of(std::begin(openDocumentTextTypes), std::end(openDocumentTextTypes), [&start](const QByteArray &type) {
        return start.contains("office:mimetype=\"" + type + '"') || start.contains("office:mimetype='" + type + '\'');
    });
}

bool isWordDocument(OpenedFile &file)
{
    const QByteArray head = file.read(0, headSize);
    if (head.startsWith("{\\rtf"))
        return true;
    if (head.startsWith(compoundFileMagic))
        return CompoundFileReader(file, head.left(512)).hasWordDocumentStream();
    if (head.startsWith("PK\x03\x04"))
        return isWordProcessingZip(file);
    return isFlatOpenDocumentText(head);
}

} // namespace

const QStringList &WordDocumentSuffixes()
{
    // What the word processor opens as a text document: Word's documents and templates (with
    // macros too), OpenDocument text and its template and flat form, Rich Text.
    static const QStringList suffixes{QStringLiteral("doc"),  QStringLiteral("docx"), QStringLiteral("docm"),
                                      QStringLiteral("dot"),  QStringLiteral("dotx"), QStringLiteral("dotm"),
                                      QStringLiteral("odt"),  QStringLiteral("ott"),  QStringLiteral("fodt"),
                                      QStringLiteral("rtf")};
    return suffixes;
}

QString WordDocumentWildcards()
{
    QStringList wildcards;
    for (const QString &suffix : WordDocumentSuffixes())
        wildcards << QStringLiteral("*.") + suffix;
    return wildcards.join(QLatin1Char(';'));
}

bool HasWordDocumentSuffix(const QString &path)
{
    return WordDocumentSuffixes().contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

namespace {

std::optional<bool> isWordDocumentIfRead(OpenedFile &file)
{
    const bool document = isWordDocument(file);
    if (file.readFailed())
        return std::nullopt;
    return document;
}

} // namespace

std::optional<bool> IsWordDocumentByContent(const QByteArray &pathOnDisk)
{
    OpenedFile file(pathOnDisk);
    if (!file.isOpen())
        return std::nullopt;
    if (!file.isRegular())
        return false;
    return isWordDocumentIfRead(file);
}

std::optional<bool> IsWordDocumentInOpenFile(int fd, qint64 size)
{
    OpenedFile file(fd, size);
    return isWordDocumentIfRead(file);
}

std::optional<bool> IsWordDocumentByContent(const QString &path)
{
    return IsWordDocumentByContent(QFile::encodeName(path));
}

bool IsWordDocument(const QString &path)
{
    return IsWordDocumentByContent(path).value_or(HasWordDocumentSuffix(path));
}
