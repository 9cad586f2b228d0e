#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

// The borderless start-up window. Loading it reads the start-up settings; it then stays on
// screen for two seconds, or until its surface is clicked, and hands over once.
class Splashscreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMilliseconds = 2000;

    // Loads the splash. When "Do not show 'Splashscreen' at startup" is ticked it hands over at
    // once, is never shown, and nullptr is returned; otherwise it returns the shown splash.
    static Splashscreen *load(std::function<void()> handOver);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    explicit Splashscreen(std::function<void()> handOver);
    void handOverOnce();

    std::function<void()> m_handOver;
    QTimer m_timer;
    bool m_handedOver = false;
};
