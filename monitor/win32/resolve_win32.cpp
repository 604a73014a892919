// The name service's lookups run on helper threads of their own; the
// thread that sends waits for an answer in a message loop. What a helper
// needs lives in a state it shares: a helper that outlives the wait, or the
// program's objects at its end, finds it still there.
#include "monitor/win32/resolve_win32.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "base/win32/msgloop.h"
#include "base/win32/systemclock.h"
#include "monitor/core/hostnames.h"

namespace vx {

namespace {

bool SystemLookup(const std::string& host, uint32_t& address) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0 || !res) return false;
    address = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(res);
    return true;
}

}  // namespace

struct THostResolver::State : IHostLookup, std::enable_shared_from_this<State> {
    explicit State(TResolver l) : lookup(std::move(l)) {
        names.OnAnswer = [this] { Wake(); };
    }

    const TResolver lookup;
    TSystemClock clock;
    THostNames names{*this, clock};

    // The events of the waits under way, each set by every answer.
    std::mutex lock;
    std::vector<HANDLE> waiters;

    void Wake() {
        std::lock_guard<std::mutex> g(lock);
        for (HANDLE h : waiters) SetEvent(h);
    }

    struct Job {
        std::shared_ptr<State> state;
        std::string host;
    };

    bool Start(const std::string& host) override {
        Job* job = new Job{shared_from_this(), host};
        HANDLE t = CreateThread(nullptr, 0, &Run, job, 0, nullptr);
        if (!t) {
            delete job;
            return false;
        }
        CloseHandle(t);
        return true;
    }

    // A failure here is a name not found: nothing of a helper reaches the
    // program's error handler, which belongs to the user-interface thread.
    static DWORD WINAPI Run(void* arg) {
        Job* job = static_cast<Job*>(arg);
        bool found = false;
        uint32_t address = 0;
        WSADATA d;
        const bool wsa = WSAStartup(MAKEWORD(2, 2), &d) == 0;
        try {
            const TResolver& l = job->state->lookup;
            found = l ? l(job->host, address) : wsa && SystemLookup(job->host, address);
        } catch (...) {
            found = false;
        }
        if (wsa) WSACleanup();
        try {
            job->state->names.Answer(job->host, found, address);
        } catch (...) {
        }
        delete job;
        return 0;
    }
};

namespace {

// One wait's event, woken by every answer while it is registered.
class TCakanieNaOdpoved {
public:
    explicit TCakanieNaOdpoved(THostResolver::State& s) : s_(s), event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        if (!event_) return;
        std::lock_guard<std::mutex> g(s_.lock);
        s_.waiters.push_back(event_);
    }
    ~TCakanieNaOdpoved() {
        if (!event_) return;
        {
            std::lock_guard<std::mutex> g(s_.lock);
            s_.waiters.erase(std::find(s_.waiters.begin(), s_.waiters.end(), event_));
        }
        CloseHandle(event_);
    }
    TCakanieNaOdpoved(const TCakanieNaOdpoved&) = delete;
    TCakanieNaOdpoved& operator=(const TCakanieNaOdpoved&) = delete;
    HANDLE Event() const { return event_; }

private:
    THostResolver::State& s_;
    HANDLE event_;
};

}  // namespace

THostResolver::THostResolver(TResolver lookup) : state_(std::make_shared<State>(std::move(lookup))) {}

THostResolver::~THostResolver() = default;

bool THostResolver::Resolve(const std::string& host, uint32_t& out, uint32_t timeoutMs) {
    // The wait lets messages through: the state outlives whatever they do
    // to this resolver.
    const std::shared_ptr<State> keep = state_;
    State& s = *keep;
    const DWORD start = GetTickCount();
    uint32_t address = 0;
    THostNames::TFind r = s.names.Find(host, address);
    if (r == THostNames::TFind::Pending) {
        // Registered before asking again, so that no answer slips between.
        TCakanieNaOdpoved cakanie(s);
        while ((r = s.names.Find(host, address)) == THostNames::TFind::Pending) {
            const DWORD spent = GetTickCount() - start;
            if (!cakanie.Event() || spent >= timeoutMs) break;
            TMessageLoop loop;
            loop.handle = cakanie.Event();
            loop.timeoutMs = timeoutMs - spent;
            if (RunMessageLoop(loop) != TLoopEnd::Signalled) break;
        }
        // Sends after this one fail at once instead of waiting again for a
        // lookup that has kept one waiting its whole bound.
        if (r == THostNames::TFind::Pending) s.names.GiveUp(host);
    }
    if (r != THostNames::TFind::Address) return false;
    out = address;
    return true;
}

THostResolver& HostNames() {
    static THostResolver names;
    return names;
}

}  // namespace vx
