// Host names of the monitor's network clients (the forwarding targets, the
// mail server) and what the name service answered for them. The service may
// answer late or never: its lookups run elsewhere, one at a time per name
// (a second one only beside one that hangs), and an answer that comes after
// its sender gave up still serves the sends that follow. A lookup that a
// sender has given up on is not waited for again: the sends to that name
// fail at once until it answers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "base/clock.h"

namespace vx {

// Starts one lookup of a name in the name service. The lookup runs
// elsewhere (a helper thread) and reports through THostNames::Answer.
class IHostLookup {
public:
    virtual ~IHostLookup() = default;
    // False when no lookup could be started.
    virtual bool Start(const std::string& host) = 0;
};

// "a.b.c.d", each part 0..255 in plain decimal: the address in network
// order. Other forms of a number are left to the name service, which reads
// them as it always has.
bool ParseIPv4(const std::string& text, uint32_t& address);

class THostNames {
public:
    // An address found serves this long without a new lookup.
    static constexpr uint32_t kFreshMs = 5 * 60 * 1000;
    // After that the next send starts a new lookup, and until it answers the
    // address it replaces still serves, up to this long after its own answer.
    static constexpr uint32_t kStaleMs = 2 * kFreshMs;
    // A name the service does not know fails its sends at once this long.
    static constexpr uint32_t kFailedMs = 30 * 1000;
    // A lookup that has not answered this long after it began is asked once
    // more beside it (the service may have lost the question); a name holds
    // this many lookups at most while they hang. A helper stuck in the name
    // service cannot be ended, so it is never asked for per send.
    static constexpr uint32_t kRetryMs = kStaleMs;
    static constexpr size_t kLookupsPerName = 2;
    // Lookups under way at most, all names together: it bounds the threads
    // that may never end. Names come from the settings only, a few at a
    // time, so a name newly set is still looked up after many old names
    // hung (16 to 32 of them, set one after another while the service hangs,
    // would use it up).
    static constexpr size_t kMaxLookups = 32;

    enum class TFind {
        Address,  // the address to send to
        Unknown,  // no such name, or no lookup could be started now
        Pending,  // a lookup is under way: wait for its answer
    };

    // The clock is read by the answering thread too.
    THostNames(IHostLookup& lookup, IClock& clock) : lookup_(lookup), clock_(clock) {}
    THostNames(const THostNames&) = delete;
    THostNames& operator=(const THostNames&) = delete;

    // What is known of host now; starts a lookup when nothing fresh is known
    // and none is under way for it. Never waits. Letter case does not count.
    TFind Find(const std::string& host, uint32_t& address);
    // A sender gave up waiting for host's lookup: until a lookup of host
    // answers, Find says Unknown instead of Pending.
    void GiveUp(const std::string& host);
    // The answer of a lookup this started for host; from any thread.
    void Answer(const std::string& host, bool found, uint32_t address);
    // Runs after each answer, on the answering thread, outside the lock: a
    // waiter then asks Find again.
    std::function<void()> OnAnswer;
    size_t LookupsUnderWay() const;

private:
    struct Entry {
        bool answered = false;
        bool found = false;
        uint32_t address = 0;
        uint32_t at = 0;       // tick count of the answer
        size_t underWay = 0;   // lookups begun and not answered
        uint32_t since = 0;    // tick count of the newest one's start
        bool givenUp = false;  // a sender gave up waiting for them
    };
    // Under lock: what the entry says without a new lookup.
    TFind Word(const Entry& e, uint32_t now, uint32_t& address) const;
    bool WantsLookup(const Entry& e, uint32_t now) const;
    void Forget(uint32_t now);

    IHostLookup& lookup_;
    IClock& clock_;
    mutable std::mutex lock_;
    std::map<std::string, Entry> entries_;  // by the name in lower case
    size_t underWay_ = 0;
};

}  // namespace vx
