#pragma once

#include <functional>

// How the blocking network clients wait. A request never blocks for more
// than a few hundredths of a second at a time: in between it asks the check
// installed by the innermost live Scope, which may serve the window (so it
// repaints and its Cancel button is heard) and answers whether to go on.
// False abandons the request at once; the client then fails it as stopped.
// Without a scope a request simply runs to its end or its time-out.
namespace NetworkWait {

using Check = std::function<bool()>;

class Scope
{
public:
    explicit Scope(Check check);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Check m_previous;
};

// A short clean-up after a stop (removing a partial upload): for at most
// `milliseconds` the requests go on whatever the outer check answers, which
// is still asked, so the window keeps being served.
class Grace
{
public:
    explicit Grace(int milliseconds);
    ~Grace();
    Grace(const Grace&) = delete;
    Grace& operator=(const Grace&) = delete;

private:
    Check m_previous;
};

// The installed check's answer; true without one.
bool keepGoing();

// How long a request waits for the network between two checks.
constexpr int kSliceMs = 50;

// How long the publishing code waits for a server that has stopped sending
// or answering before it counts the server as lost (30 s unless set).
int silenceLimitMs();
void setSilenceLimitMs(int milliseconds);

}
