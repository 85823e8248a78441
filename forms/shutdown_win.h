// Work that must be done before the program ends, however it ends: through the bar's Exit, by
// closing the main form, or because Windows ends the session. Tool windows that hold unsaved
// edits (a typed calendar note, a phone list record) register a handler that posts them.
#pragma once

#include <functional>

namespace zk {

// Registers `handler`; returns an id for RemoveShutdownHandler. Handlers run in the order they
// were added.
int AddShutdownHandler(std::function<void()> handler);
// Removes the handler `id` (a window that closes no longer needs it). Unknown ids are ignored.
void RemoveShutdownHandler(int id);
// Runs every registered handler once, each inside Application::Guard (an exception of one is
// shown in the default error box and the others still run), then forgets them. Called by the
// program start after the message loop ends and by the main form when Windows ends the
// session; a second call runs only handlers added since.
void RunShutdownHandlers();

}  // namespace zk
