/*
 * Keeps at most one start-up picture on screen and takes it down on a timeout, a key or button
 * press, or a direct call. These routes meet in HideSplash, which works from the shared static
 * pointer, so a repeated call does nothing. EnableSplash(true) has to come before ShowSplash,
 * because the flag starts out false.
 */
#include "editor/CWndSplash.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace {
bool s_enabled = false;
CWndSplash* s_splash = nullptr;
}

void CWndSplash::EnableSplash(bool enable) { s_enabled = enable; }
bool CWndSplash::IsEnabled() { return s_enabled; }
CWndSplash* CWndSplash::Current() { return s_splash; }

CWndSplash::CWndSplash(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_owner(owner)
{
}

CWndSplash::~CWndSplash()
{
    // The owner is also the Qt parent and may delete the splash itself; clearing the pointer here
    // keeps Current() from returning a dead window.
    if (s_splash == this)
        s_splash = nullptr;
}

bool CWndSplash::ShowSplash(QWidget* owner)
{
    if (!s_enabled || s_splash)
        return false;
    s_splash = new CWndSplash(owner);
    if (!s_splash->CreateSplash()) {
        // The destructor resets s_splash, so a later call can try again.
        delete s_splash;
        return false;
    }
    // Paints at once, without waiting for the event loop.
    s_splash->repaint();
    return true;
}

bool CWndSplash::CreateSplash()
{
    m_picture = QImage(QStringLiteral(":/editor/SPLASH256"));
    if (m_picture.isNull())
        return false;
    setFixedSize(m_picture.size());
    const QRect area = m_owner && m_owner->isVisible() ? m_owner->geometry()
                       : QGuiApplication::primaryScreen()       ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                : QRect(0, 0, 800, 600);
    // Centres the picture: in the 800 x 600 fallback area, a 400 x 300 picture moves to (399, 299)
    // - (199, 149) = (200, 150).
    move(area.center() - rect().center());
    m_timer = startTimer(kTimeoutMs);
    show();
    return true;
}

void CWndSplash::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void CWndSplash::timerEvent(QTimerEvent*) { HideSplash(); }

bool CWndSplash::HandleAppMessage(QEvent* event)
{
    if (!s_splash)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        HideSplash();
        return true;
    default:
        return false;
    }
}

void CWndSplash::HideSplash()
{
    if (!s_splash)
        return;
    CWndSplash* splash = s_splash;
    // Copied out because the splash is deleted before the owner is told; the QPointer turns null
    // if the owner goes first.
    QPointer<QWidget> owner = splash->m_owner;
    splash->hide();
    if (owner)
        owner->update();
    // Cleared before the event is sent, so the owner's handler already sees no splash.
    s_splash = nullptr;
    delete splash;
    if (owner) {
        QEvent gone(SplashGoneEvent);
        QCoreApplication::sendEvent(owner, &gone);
    }
}
