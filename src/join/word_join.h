#pragma once

#include "join/join_progress.h"
#include "settings/editing_options.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class FileList;

// What a WORD join is to do.
struct WordJoinRequest {
    QString outputPath;
    // The output's folder, opened when the join was prepared, where the output is made whatever
    // its path names by then; -1: the folder the path names when the output is put in place.
    int outputFolder = -1;
    // The editing options, read afresh before every document; by default none is on.
    EditingOptionsSource readOptions = [] { return EditingOptions(); };
    // Whether to join the other documents without one that broke the word processor, answered
    // without asking (the shell); unset, the user is asked.
    std::optional<bool> skipFailedDocuments;
    // True once the join is to stop; asked before each document and while the word processor works.
    std::function<bool()> cancelled;
};

// How a WORD join ended.
struct WordJoinResult {
    JoinOutcome outcome = JoinOutcome::Failed;
    // Why it failed, as the user was told; empty otherwise.
    QString failure;
    // The documents left out with the user's consent, in list order.
    QStringList leftOut;
};

// Joins the documents of a WORD list, in list order, into the request's output file through a
// word processor session, reporting its progress to observer; the end is the caller's to tell.
// A failure has been told to the user, after observer heard of it.
WordJoinResult JoinWordList(const FileList &list, const WordJoinRequest &request, JoinObserver &observer);
