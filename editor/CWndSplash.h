#pragma once

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QWidget>

// The start-up picture. It goes after three seconds, at the first key press
// or mouse click in the program, or when a document is opened; going away
// sends the owner a SplashGoneEvent, on which the deferred start-up runs.
class CWndSplash : public QWidget
{
public:
    static constexpr QEvent::Type SplashGoneEvent = QEvent::Type(QEvent::User + 10000);
    static constexpr int kTimeoutMs = 3000;

    static void EnableSplash(bool enable);
    static bool IsEnabled();
    // Shows the splash over `owner` when enabled and none is up.
    static bool ShowSplash(QWidget* owner);
    // Offered every event of the program: a key or button press hides the
    // splash and is swallowed.
    static bool HandleAppMessage(QEvent* event);
    static void HideSplash();
    static CWndSplash* Current();

    ~CWndSplash() override;

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override;

private:
    explicit CWndSplash(QWidget* owner);
    bool CreateSplash();

    QImage m_picture;
    QPointer<QWidget> m_owner;
    int m_timer = 0;
};
