#include "platform/MessagePump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>

namespace {
MessagePump g_realPump;
MessagePump* g_pump = nullptr;
TickClock g_realClock;
TickClock* g_clock = nullptr;
int g_depth = 0;
}

void MessagePump::processMessages()
{
    ++g_depth;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    --g_depth;
}

void MessagePump::wait(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    ++g_depth;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, deadline.remainingTime())));
        if (!deadline.hasExpired())
            QThread::msleep(1);
    } while (!deadline.hasExpired());
    --g_depth;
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
