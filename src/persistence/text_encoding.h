#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Lines of list files come as UTF-8 or, from older tools, as 8-bit Windows-1252 text. Both are
// read without loss, and text that came as 8-bit can be written back to the same bytes.

// The bytes as UTF-8 text; nothing when they are not valid UTF-8 (a cut-off sequence included).
std::optional<QString> decodeUtf8(QByteArrayView bytes);
// The bytes as Windows-1252 text; the five bytes without a meaning there read as Latin-1, so
// every byte string has exactly one text and encodeWindows1252 gives it back.
QString decodeWindows1252(QByteArrayView bytes);
// The text in Windows-1252; nothing when a character has no byte there.
std::optional<QByteArray> encodeWindows1252(QStringView text);
