#pragma once

#include "join/join_options.h"
#include "join/join_progress_view.h"

class FileList;

// Joins the documents of a WORD list, in list order, into the view's output file through a
// word processor session, reporting progress to the view and ending it with ZetControls.
// The editing options are read afresh before every document. Returns how the join ended; a
// failure has been told to the user.
JoinOutcome JoinWordList(JoinProgressView &view, const FileList &list, const EditingOptionsSource &readOptions);
