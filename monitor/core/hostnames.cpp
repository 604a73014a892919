#include "monitor/core/hostnames.h"

#include "base/pascal.h"

namespace vx {

bool ParseIPv4(const std::string& text, uint32_t& address) {
    unsigned char b[4];
    size_t i = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (i >= text.size() || text[i] != '.') return false;
            ++i;
        }
        const size_t start = i;
        unsigned value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < 3)
            value = value * 10 + static_cast<unsigned>(text[i++] - '0');
        const size_t digits = i - start;
        // A leading zero reads as octal to the system: not plain decimal.
        if (digits == 0 || value > 255 || (digits > 1 && text[start] == '0')) return false;
        b[part] = static_cast<unsigned char>(value);
    }
    if (i != text.size()) return false;
    // Network order: the first part in the lowest byte of memory.
    unsigned char* out = reinterpret_cast<unsigned char*>(&address);
    for (int k = 0; k < 4; ++k) out[k] = b[k];
    return true;
}

bool THostNames::WantsLookup(const Entry& e, uint32_t now) const {
    if (e.answered && now - e.at < (e.found ? kFreshMs : kFailedMs)) return false;
    if (e.underWay == 0) return true;
    return e.underWay < kLookupsPerName && now - e.since >= kRetryMs;
}

THostNames::TFind THostNames::Word(const Entry& e, uint32_t now, uint32_t& address) const {
    if (e.answered && e.found && now - e.at < kStaleMs) {
        address = e.address;
        return TFind::Address;
    }
    if (e.answered && !e.found && now - e.at < kFailedMs) return TFind::Unknown;
    return e.underWay && !e.givenUp ? TFind::Pending : TFind::Unknown;
}

void THostNames::Forget(uint32_t now) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        const Entry& e = it->second;
        const bool spent = !e.answered || now - e.at >= (e.found ? kStaleMs : kFailedMs);
        if (e.underWay == 0 && spent) it = entries_.erase(it);
        else ++it;
    }
}

THostNames::TFind THostNames::Find(const std::string& host, uint32_t& address) {
    if (host.empty()) return TFind::Unknown;
    if (ParseIPv4(host, address)) return TFind::Address;
    const std::string key = LowerCase(host);
    {
        std::lock_guard<std::mutex> g(lock_);
        const uint32_t now = clock_.TickCount();
        Forget(now);
        Entry& e = entries_[key];
        if (!WantsLookup(e, now) || underWay_ >= kMaxLookups) return Word(e, now, address);
        // A lookup beside a hung one runs without a sender waiting for it:
        // the sends go on failing at once until one of them answers.
        if (e.underWay == 0) e.givenUp = false;
        ++e.underWay;
        ++underWay_;
        e.since = now;
    }
    // Outside the lock: the answer may come before Start returns. A start
    // that fails in any way leaves the name free for the next send.
    bool started = false;
    try {
        started = lookup_.Start(host);
    } catch (...) {
    }
    std::lock_guard<std::mutex> g(lock_);
    Entry& e = entries_[key];  // kept while under way
    if (!started && e.underWay) {
        --e.underWay;
        --underWay_;
    }
    return Word(e, clock_.TickCount(), address);
}

void THostNames::Answer(const std::string& host, bool found, uint32_t address) {
    {
        std::lock_guard<std::mutex> g(lock_);
        auto it = entries_.find(LowerCase(host));
        if (it == entries_.end() || !it->second.underWay) return;
        Entry& e = it->second;
        --e.underWay;
        --underWay_;
        // The service answers again: a lookup begun from now on is waited for.
        e.givenUp = false;
        e.answered = true;
        e.found = found;
        e.address = found ? address : 0;
        e.at = clock_.TickCount();
    }
    if (OnAnswer) OnAnswer();
}

void THostNames::GiveUp(const std::string& host) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = entries_.find(LowerCase(host));
    if (it != entries_.end() && it->second.underWay) it->second.givenUp = true;
}

size_t THostNames::LookupsUnderWay() const {
    std::lock_guard<std::mutex> g(lock_);
    return underWay_;
}

}  // namespace vx
