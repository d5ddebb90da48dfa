#include "platform/MessagePump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QThread>
#include <QTimer>

namespace {
MessagePump g_realPump;
MessagePump* g_pump = nullptr;
TickClock g_realClock;
TickClock* g_clock = nullptr;
int g_depth = 0;
QList<QEventLoop*> g_waits;
quint64 g_breaks = 0;
// How long before a wait's end it stops sleeping.
constexpr int kAwakeMs = 2;
}

void MessagePump::processMessages()
{
    ++g_depth;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_depth;
}

void MessagePump::wait(int milliseconds)
{
    ++g_depth;
    if (milliseconds <= 0 || !QCoreApplication::instance()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        else if (milliseconds > 0)
            QThread::msleep(ulong(milliseconds));
        --g_depth;
        return;
    }
    const QDeadlineTimer end(milliseconds, Qt::PreciseTimer);
    const quint64 breaks = g_breaks;
    // The loop sleeps in the event dispatcher until an event comes; a timer
    // shortly before the deadline ends it. Waking takes the system a moment
    // when it is busy, so the last stretch is spent running events without
    // sleeping, which keeps the deadline to the millisecond.
    if (milliseconds > kAwakeMs) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(milliseconds - kAwakeMs);
        g_waits.append(&loop);
        loop.exec(QEventLoop::AllEvents);
        g_waits.removeOne(&loop);
    }
    while (g_breaks == breaks && !end.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_depth;
}

void MessagePump::breakWait()
{
    ++g_breaks;
    for (QEventLoop* loop : std::as_const(g_waits))
        loop->quit();
}

bool MessagePump::isPumping() { return g_depth > 0; }
MessagePump* MessagePump::current() { return g_pump ? g_pump : &g_realPump; }
void MessagePump::install(MessagePump* pump) { g_pump = pump; }

quint32 TickClock::tickCount() const
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return quint32(timer.elapsed());
}

TickClock* TickClock::current() { return g_clock ? g_clock : &g_realClock; }
void TickClock::install(TickClock* clock) { g_clock = clock; }
