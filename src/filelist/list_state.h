#pragma once

#include <QString>

#include <optional>

// What a list joins: text files, byte by byte, or word-processor documents, through the word
// processor. Unset only before the first list starts.
enum class ListType { Unset, Text, Word };

// How the list stands for a join, shown as a coloured dot: Red when it cannot be joined, Orange
// when files of it are missing, Green otherwise. Unset before the list's totals are first made.
enum class ListStatus { Unset, Red, Orange, Green };

// The words of the type as list files, the clipboard, the settings file and the windows write it
// ("TEXT", "WORD"; "?" while unset), and back: only those exact words name a type.
QString ListTypeText(ListType type);
std::optional<ListType> ListTypeFromText(QStringView text);

// The status's colour in words ("Green"; empty while unset).
QString ListStatusText(ListStatus status);

// What the status indicator means, in words as well as its colour: "Status Indicator" followed
// by the status and what it says ("Status Indicator" alone before there is a status).
QString StatusIndicatorText(ListStatus status);
