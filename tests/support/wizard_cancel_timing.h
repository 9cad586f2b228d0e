#pragma once

#include "join/join_wizard.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// What a Cancel click on a running join showed: the elapsed time at the click, and how long after
// it "[Cancelled]" appeared (-1 when it never did).
struct CancelTiming {
    QString elapsedAtClick;
    qint64 cancelledAfterMs = -1;
};

// Shows the wizard (which starts its join), clicks Cancel after clickAfterMs and waits at most
// timeoutMs for "[Cancelled]", watching every 5 ms while the event loop runs.
inline CancelTiming cancelAndTime(JoinWizard &wizard, int clickAfterMs, int timeoutMs)
{
    auto *elapsed = wizard.findChild<QLabel *>(QStringLiteral("ElapsedTimeLabel"));
    auto *writtenSize = wizard.findChild<QLabel *>(QStringLiteral("WrittenSizeLabel"));
    auto *cancel = wizard.findChild<QPushButton *>(QStringLiteral("CancelButton"));
    CancelTiming timing;
    QElapsedTimer sinceClick;
    QTimer click;
    click.setSingleShot(true);
    QObject::connect(&click, &QTimer::timeout, [&] {
        timing.elapsedAtClick = elapsed->text();
        sinceClick.start();
        cancel->click();
    });
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (timing.cancelledAfterMs < 0 && sinceClick.isValid() && writtenSize->text() == QLatin1String("[Cancelled]"))
            timing.cancelledAfterMs = sinceClick.elapsed();
    });
    click.start(clickAfterMs);
    watcher.start(5);
    wizard.show();
    const QDeadlineTimer deadline(timeoutMs);
    while (timing.cancelledAfterMs < 0 && !deadline.hasExpired())
        QTest::qWait(5);
    return timing;
}
