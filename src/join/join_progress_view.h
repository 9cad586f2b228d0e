#pragma once

#include <QString>
#include <QStringList>

// How a join ended.
enum class JoinOutcome { Joined, Failed, Cancelled };

// The window a running join reports to and takes its orders from (the Join wizard).
class JoinProgressView {
public:
    virtual ~JoinProgressView() = default;

    // The output file the user chose for this join.
    virtual QString outputPath() const = 0;
    // The output's folder, opened when the join was prepared, where the output is made whatever
    // its path names by then; -1: the folder the path names when the output is put in place.
    virtual int outputFolder() const { return -1; }
    virtual qint64 progressMaximum() const = 0;
    virtual qint64 progressValue() const = 0;
    virtual void setProgressValue(qint64 value) = 0;
    virtual void setCaption(const QString &caption) = 0;
    virtual QString writtenSizeText() const = 0;
    virtual void setWrittenSizeText(const QString &text) = 0;
    virtual void setOptionsEnabled(bool enabled) = 0;
    // While the word processor starts: the window says so and shows that it is busy, until the
    // first document is being joined.
    virtual void setStartingWordProcessor(bool starting) = 0;
    // True once the user asked to cancel.
    virtual bool cancelled() const = 0;
    // A WORD join that failed says why before it tells the user and ends (a window shows the
    // failed state, a terminal stops its progress line).
    virtual void setFailure(const QString &) {}
    // Asks whether to join the other documents without one that broke the word processor (the
    // question names it and what happened); true to go on without it. Asks the user by default.
    virtual bool joinWithout(const QString &question);
    // The documents a finished join left out, in list order.
    virtual void setLeftOut(const QStringList &) {}
    // Switches the window to its finished state.
    virtual void ZetControls() = 0;
};

// "Join Wizard (37.5%)": the share done with at most two decimals, in the user's locale.
QString joinWizardCaption(qint64 value, qint64 maximum);

// "hh:mm:ss"; hours go on past a day.
QString elapsedTimeText(qint64 seconds);
