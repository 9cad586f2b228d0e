#pragma once

#include "filelist/list_state.h"
#include "settings/editing_options.h"

#include <QString>

// The editing options a join of a list of this type applies, in words, as one sentence
// ("Strip the first 1 line of every file except the first; insert sep.txt between files");
// empty when none applies. Options that do not act on this type of list are left out.
QString EditingOptionsSummary(const EditingOptions &options, ListType listType);
