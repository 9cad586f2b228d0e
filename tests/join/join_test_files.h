#pragma once

#include "settings/editing_options.h"
#include "test_files.h"

#include <QString>

// Small helpers shared by the join tests.

// Editing options with each strip or insert option on when its value is given.
inline EditingOptions editingOptions(const QString &first, const QString &last, bool skipFirstFile,
                                     const QString &insert = {})
{
    EditingOptions options;
    options.stripFirstLines = !first.isEmpty();
    options.stripFirstLinesValue = first;
    options.stripLastLines = !last.isEmpty();
    options.stripLastLinesValue = last;
    options.skipFirstFile = skipFirstFile;
    options.insertBetweenFiles = !insert.isEmpty();
    options.insertBetweenFilesValue = insert;
    return options;
}
