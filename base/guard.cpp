#include "base/guard.h"

#include <cstdio>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "base/cakania.h"

namespace vx {

namespace {

std::mutex g_zamok;
std::function<void(const std::string&)> g_onException;
std::thread::id g_vlakno;  // where the handler was set: the one it runs on

// On the handler's own thread.
void Ohlas(const std::string& msg) {
    std::function<void(const std::string&)> h;
    {
        std::lock_guard<std::mutex> z(g_zamok);
        h = g_onException;
    }
    try {
        if (h)
            h(msg);
        else
            std::fprintf(stderr, "%s\n", msg.c_str());
    } catch (...) {
    }
}

}  // namespace

void SetExceptionHandler(std::function<void(const std::string&)> handler) {
    std::lock_guard<std::mutex> z(g_zamok);
    g_onException = std::move(handler);
    g_vlakno = std::this_thread::get_id();
}

void HandleCurrentException() {
    std::string msg;
    try {
        throw;
    } catch (const std::exception& e) {
        msg = e.what();
    } catch (...) {
        msg = "Unknown error";
    }
    bool tu;
    {
        std::lock_guard<std::mutex> z(g_zamok);
        tu = !g_onException || g_vlakno == std::this_thread::get_id();
    }
    // The handler reads what belongs to the user-interface thread (its
    // windows, what the start collects): an error of another thread (a
    // listener, a serial event thread, a name's helper) goes there first.
    try {
        if (tu || NaVlaknoOkien([msg] { Ohlas(msg); })) {
            if (tu) Ohlas(msg);
            return;
        }
        std::fprintf(stderr, "%s\n", msg.c_str());
    } catch (...) {
    }
}

}  // namespace vx
