#pragma once

#include "settings/editing_options.h"

#include <functional>

// Where a join reads its editing options, afresh at each use.
using EditingOptionsSource = std::function<EditingOptions()>;

// The editing options a join follows, read afresh at each use: the Preferences window's
// (CurrentEditingOptions) unless another reader was installed.
EditingOptions JoinEditingOptions();
// Installs a reader of the options (tests drive joins with their own); an empty one restores
// the Preferences window's.
void SetJoinEditingOptionsReader(EditingOptionsSource reader);
