#include "forms/shutdown_win.h"

#include <utility>
#include <vector>

#include "forms/form_win.h"

namespace zk {

namespace {

struct Handler {
    int id;
    std::function<void()> run;
};

std::vector<Handler>& Handlers() {
    static std::vector<Handler> handlers;
    return handlers;
}

int g_nextId = 1;

}  // namespace

int AddShutdownHandler(std::function<void()> handler) {
    Handlers().push_back({g_nextId, std::move(handler)});
    return g_nextId++;
}

void RemoveShutdownHandler(int id) {
    auto& list = Handlers();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            list.erase(it);
            return;
        }
    }
}

void RunShutdownHandlers() {
    // Taken out first: a handler may close its window, which removes (or adds) handlers.
    std::vector<Handler> due = std::move(Handlers());
    Handlers().clear();
    for (auto& h : due) App().Guard(h.run);
}

}  // namespace zk
