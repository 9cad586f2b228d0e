#include "persistence/text_encoding.h"

#include <QStringDecoder>

#include <array>

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where Windows-1252 gives the byte no meaning.
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

char16_t windows1252Char(uchar byte)
{
    if (byte < 0x80 || byte > 0x9F)
        return byte;
    const char16_t mapped = windows1252High[byte - 0x80];
    return mapped != 0 ? mapped : byte;
}

std::optional<char> windows1252Byte(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return char(ch);
    for (uchar byte = 0x80; byte <= 0x9F; ++byte)
        if (windows1252Char(byte) == ch)
            return char(byte);
    return std::nullopt;
}

} // namespace

std::optional<QString> decodeUtf8(QByteArrayView bytes)
{
    // Stateless: a sequence cut off at the end is an error, not something to wait for. A BOM is
    // kept as a character, so that writing the text again gives the same bytes.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(windows1252Char(uchar(bytes[i])));
    return text;
}

std::optional<QByteArray> encodeWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::optional<char> byte = windows1252Byte(text[i].unicode());
        if (!byte)
            return std::nullopt;
        bytes[i] = *byte;
    }
    return bytes;
}
