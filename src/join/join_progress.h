#pragma once

#include <QString>
#include <QtGlobal>

// How a join ended.
enum class JoinOutcome { Joined, Failed, Cancelled };

// Where a running join stands.
struct JoinProgress {
    int filesDone = 0;
    int fileCount = 0;
    // The output's length so far and the length it will have; -1 while not known (a WORD join
    // writes its output at the end).
    qint64 bytesWritten = -1;
    qint64 bytesExpected = -1;
    // A WORD join's written size: the listed sizes of the documents done, in kilobytes, the sum
    // rounded after each document; -1 when it has not changed.
    qint64 listedKilobytesDone = -1;
    // A WORD join is still starting its word processor: nothing is joined yet.
    bool startingWordProcessor = false;
    // The join has failed and is ending: nothing more is joined.
    bool failed = false;
};

// Whoever shows a running join: the Join wizard or the terminal.
class JoinObserver {
public:
    virtual ~JoinObserver() = default;
    virtual void progressed(const JoinProgress &progress) = 0;
    // Once, at the end, after the join's temporary files are gone.
    virtual void finished(JoinOutcome outcome) = 0;
};

// "Join Wizard (37.5%)": the share done with at most two decimals, in the user's locale.
QString joinWizardCaption(qint64 value, qint64 maximum);

// "hh:mm:ss"; hours go on past a day.
QString elapsedTimeText(qint64 seconds);
