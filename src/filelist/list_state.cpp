/*
 * Turns ListType and ListStatus values into the fixed words shown or stored, and reads a type back
 * from its word.
 */
#include "filelist/list_state.h"

QString ListTypeText(ListType type)
{
    switch (type) {
    case ListType::Text: return QStringLiteral("TEXT");
    case ListType::Word: return QStringLiteral("WORD");
    case ListType::Unset: break;
    }
    // Unset, or any value outside the enumerators, falls through to "?".
    return QStringLiteral("?");
}

std::optional<ListType> ListTypeFromText(QStringView text)
{
    // Only Text and Word are tried, so "?" never reads back as Unset. The match is exact and
    // case-sensitive: "text" gives nullopt.
    for (const ListType type : {ListType::Text, ListType::Word})
        if (text == ListTypeText(type))
            return type;
    return std::nullopt;
}

QString ListStatusText(ListStatus status)
{
    switch (status) {
    case ListStatus::Red: return QStringLiteral("Red");
    case ListStatus::Orange: return QStringLiteral("Orange");
    case ListStatus::Green: return QStringLiteral("Green");
    case ListStatus::Unset: break;
    }
    return {};
}

QString StatusIndicatorText(ListStatus status)
{
    switch (status) {
    case ListStatus::Green: return QStringLiteral("Status Indicator: Green, nothing wrong with your list");
    case ListStatus::Red: return QStringLiteral("Status Indicator: Red, your list cannot be merged this way");
    case ListStatus::Orange: return QStringLiteral("Status Indicator: Orange, files of your list are missing");
    case ListStatus::Unset: break;
    }
    return QStringLiteral("Status Indicator");
}
