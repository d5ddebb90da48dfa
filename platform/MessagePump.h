#pragma once

#include <QtGlobal>

// Runs pending events for code that loops on the one user-interface thread
// (playback, waiting for a compiler, uploads). Replaceable, with the tick
// clock, so that tests can drive such loops with fake time.
class MessagePump
{
public:
    virtual ~MessagePump() = default;
    // Runs the events that are waiting, then returns.
    virtual void processMessages();
    // Runs events as they come for about `milliseconds`, sleeping while
    // there are none; returns early when breakWait() is called.
    virtual void wait(int milliseconds);
    // Ends the waits that are running, once the event being served returns,
    // so that a loop waiting for its next step notices a stop at once.
    static void breakWait();
    // True while processMessages runs, so loops can refuse to nest.
    static bool isPumping();

    static MessagePump* current();
    static void install(MessagePump* pump); // null restores the real one
};

// Milliseconds since some fixed start, wrapping like a 32-bit tick count.
class TickClock
{
public:
    virtual ~TickClock() = default;
    virtual quint32 tickCount() const;
    static TickClock* current();
    static void install(TickClock* clock); // null restores the real one
};

// The maker library's spelling of the pump.
namespace KesMsgPump {
inline void ProcessMessages() { MessagePump::current()->processMessages(); }
inline void Wait(int milliseconds) { MessagePump::current()->wait(milliseconds); }
}
