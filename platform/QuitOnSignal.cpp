#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
bool g_requested = false;
bool g_closing = false;
volatile std::sig_atomic_t g_arrived = 0;
std::function<void()> g_closeWindows;

// Only async-signal-safe work here: the byte wakes the event loop.
void onSignal(int)
{
    g_arrived = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
}
}

void QuitOnSignal::install(std::function<void()> closeWindows)
{
    g_closeWindows = std::move(closeWindows);
    if (g_pipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(g_pipe[0], &byte, 1);
        // A further request while the windows are closing (a "Save changes?"
        // question is up) is the same request: the question stays until the
        // user answers it, and the program ends after that.
        if (g_closing)
            return;
        g_requested = true;
        if (g_closeWindows)
            QuitOnSignal::closing(g_closeWindows);
        // Leaves every running loop, modal ones included, without asking
        // the windows first (quit() would, and a modal window ignores it).
        QCoreApplication::exit(0);
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

bool QuitOnSignal::requested() { return g_requested; }

void QuitOnSignal::closing(const std::function<void()>& close)
{
    const bool was = g_closing;
    g_closing = true;
    close();
    g_closing = was;
}
bool QuitOnSignal::arrived() { return g_arrived != 0; }
