/*
 * Keeps one installed options reader; JoinEditingOptions calls it, or falls back to
 * CurrentEditingOptions when empty.
 */
#include "join/join_options.h"

namespace {
EditingOptionsSource installedReader;
}

EditingOptions JoinEditingOptions()
{
    return installedReader ? installedReader() : CurrentEditingOptions();
}

void SetJoinEditingOptionsReader(EditingOptionsSource reader)
{
    installedReader = std::move(reader);
}
