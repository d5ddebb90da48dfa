#pragma once

// A program asked to end by the session (SIGTERM, SIGINT, SIGHUP) leaves its
// event loops the ordinary way, so its exit step still writes its settings
// instead of dying with them unwritten. Call once, after the application
// object exists.
#include <functional>

namespace QuitOnSignal {
// `closeWindows` runs first, so windows keep what they keep when closed.
void install(std::function<void()> closeWindows = {});
// True once such a signal came; a program still starting skips its event loop.
bool requested();
// True as soon as such a signal came, before the event loop has served it:
// for long work that serves no events and should stop early.
bool arrived();
// Runs `close` as a quit request's closing step: a further request while it
// runs (a "Save changes?" question up) is the same request and leaves the
// question standing. The handler's own call of `closeWindows` runs so too.
void closing(const std::function<void()>& close);
}
