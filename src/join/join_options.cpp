#include "join/join_options.h"

namespace {
std::function<EditingOptions()> installedReader;
}

EditingOptions JoinEditingOptions()
{
    return installedReader ? installedReader() : CurrentEditingOptions();
}

void SetJoinEditingOptionsReader(std::function<EditingOptions()> reader)
{
    installedReader = std::move(reader);
}
