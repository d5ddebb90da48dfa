/*
 * Keeps one process-wide check that Scope and Grace replace while they live. Each puts back the
 * check it found, so they must end in reverse order of creation.
 */
#include "platform/net/NetworkWait.h"

#include <QElapsedTimer>

namespace NetworkWait {

namespace {
int g_silenceLimitMs = 30000;

Check& installed()
{
    static Check check;
    return check;
}
}

Scope::Scope(Check check) : m_previous(installed()) { installed() = std::move(check); }

Scope::~Scope() { installed() = std::move(m_previous); }

Grace::Grace(int milliseconds) : m_previous(installed())
{
    QElapsedTimer clock;
    clock.start();
    // The outer check runs only for its effects; the clock alone decides.
    installed() = [outer = m_previous, clock, milliseconds] {
        if (outer)
            outer();
        return clock.elapsed() < milliseconds;
    };
}

Grace::~Grace() { installed() = std::move(m_previous); }

bool keepGoing()
{
    // A copy: the check may run events that install or end a scope.
    const Check check = installed();
    return !check || check();
}

int silenceLimitMs() { return g_silenceLimitMs; }

// Zero or less restores the default.
void setSilenceLimitMs(int milliseconds) { g_silenceLimitMs = milliseconds > 0 ? milliseconds : 30000; }

}
