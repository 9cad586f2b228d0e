#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Drives the real dialogs of the platform layer from a timer, so that a test never waits on one:
// act runs each time another modal window comes up (the same dialog again after a message box
// closes counts as coming up). Once timeoutMs have passed, every modal window left is rejected.
class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget *)> act, int timeoutMs = 10000)
        : m_act(std::move(act)), m_timeoutMs(timeoutMs)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(10);
    }

private:
    void tick()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (m_clock.hasExpired(m_timeoutMs)) {
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            return;
        }
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        m_act(modal);
    }

    std::function<void(QWidget *)> m_act;
    int m_timeoutMs;
    QElapsedTimer m_clock;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};
