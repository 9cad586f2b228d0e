#pragma once

#include "settings/editing_options.h"

#include <functional>

class FileList;
class JoinProgressView;

using EditingOptionsSource = std::function<EditingOptions()>;

// Joins the documents of a WORD list, in list order, into the view's output file through a
// word processor session, reporting progress to the view and ending it with ZetControls.
// The editing options are read afresh before every document.
void JoinWordList(JoinProgressView &view, const FileList &list);
void JoinWordList(JoinProgressView &view, const FileList &list, const EditingOptionsSource &readOptions);
