// The host names of the forwarding and the mail against a name service that
// answers when the test says so, on a clock that moves when the test says so.
#include "monitor/core/hostnames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/testing/fakes.h"

using namespace vx;
using TFind = THostNames::TFind;

namespace {

// A name service whose lookups wait until the test answers them.
class FakeLookup : public IHostLookup {
public:
    bool Start(const std::string& host) override {
        started.push_back(host);
        if (onStart) onStart(host);
        return canStart;
    }
    std::vector<std::string> started;
    bool canStart = true;
    std::function<void(const std::string&)> onStart;
};

uint32_t Ip(unsigned a, unsigned b, unsigned c, unsigned d) {
    uint32_t x;
    unsigned char* p = reinterpret_cast<unsigned char*>(&x);
    p[0] = static_cast<unsigned char>(a);
    p[1] = static_cast<unsigned char>(b);
    p[2] = static_cast<unsigned char>(c);
    p[3] = static_cast<unsigned char>(d);
    return x;
}

class HostNames : public ::testing::Test {
protected:
    fake::FakeClock clock;
    FakeLookup lookup;
    THostNames names{lookup, clock};

    // What a send to host finds now, with the address when there is one.
    TFind Find(const std::string& host, uint32_t* address = nullptr) {
        uint32_t a = 0xDEADBEEF;
        TFind r = names.Find(host, a);
        if (address) *address = a;
        return r;
    }
};

TEST_F(HostNames, AnAddressInDottedDecimalIsTakenAsItIsAndAnyOtherTextGoesToTheNameService) {
    struct Case {
        const char* host;
        bool literal;
        uint32_t address;
    } cases[] = {
        {"127.0.0.1", true, Ip(127, 0, 0, 1)},
        {"192.168.10.200", true, Ip(192, 168, 10, 200)},
        {"255.255.255.255", true, Ip(255, 255, 255, 255)},
        {"0.0.0.0", true, 0},
        // Left to the system, which has always read them its own way.
        {"127.1", false, 0},
        {"192.168.001.010", false, 0},
        {"0x7f.0.0.1", false, 0},
        {"1.2.3", false, 0},
        {"1.2.3.4.", false, 0},
        {"256.1.1.1", false, 0},
        {"1.2.3.1000", false, 0},
        {" 1.2.3.4", false, 0},
        {"pc-recepcia", false, 0},
        {"mail.example.sk", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        lookup.started.clear();
        uint32_t a = 0;
        if (c.literal) {
            EXPECT_EQ(Find(c.host, &a), TFind::Address);
            EXPECT_EQ(a, c.address);
            EXPECT_TRUE(lookup.started.empty());
        } else {
            EXPECT_EQ(Find(c.host), TFind::Pending);
            EXPECT_EQ(lookup.started, std::vector<std::string>{c.host});
            names.Answer(c.host, false, 0);
        }
    }
    // An empty name is no target at all.
    lookup.started.clear();
    EXPECT_EQ(Find(""), TFind::Unknown);
    EXPECT_TRUE(lookup.started.empty());
}

// The name service answers in five seconds, the send waits three: the
// first send fails, and the answer serves the sends after it.
TEST_F(HostNames, AnAnswerThatComesAfterTheSenderGaveUpServesTheNextSends) {
    EXPECT_EQ(Find("ciel.example"), TFind::Pending);
    clock.Advance(3000);  // the first send gave up
    // A send meanwhile waits for the same lookup; none starts beside it.
    EXPECT_EQ(Find("ciel.example"), TFind::Pending);
    EXPECT_EQ(Find("CIEL.Example"), TFind::Pending);
    clock.Advance(2000);
    names.Answer("ciel.example", true, Ip(10, 0, 0, 7));
    // Up to the end of its lifetime.
    for (uint32_t later : {0u, 60000u, THostNames::kFreshMs - 60001}) {
        SCOPED_TRACE(later);
        clock.Advance(later);
        uint32_t a = 0;
        EXPECT_EQ(Find("ciel.example", &a), TFind::Address);
        EXPECT_EQ(a, Ip(10, 0, 0, 7));
    }
    EXPECT_EQ(lookup.started, std::vector<std::string>{"ciel.example"});
    EXPECT_EQ(names.LookupsUnderWay(), 0u);
}

// A few minutes after its answer a name is looked up again; until that
// lookup answers the old address still serves, but not for ever.
TEST_F(HostNames, AfterItsLifetimeANameIsLookedUpAgain) {
    enum class Then { NewAddress, NoSuchName, NoAnswer };
    for (Then then : {Then::NewAddress, Then::NoSuchName, Then::NoAnswer}) {
        SCOPED_TRACE(static_cast<int>(then));
        FakeLookup lookup;
        THostNames names(lookup, clock);
        uint32_t a = 0;
        names.Find("ciel.example", a);
        names.Answer("ciel.example", true, Ip(10, 0, 0, 7));
        clock.Advance(THostNames::kFreshMs);
        a = 0;
        EXPECT_EQ(names.Find("ciel.example", a), THostNames::TFind::Address);
        EXPECT_EQ(a, Ip(10, 0, 0, 7));
        EXPECT_EQ(lookup.started.size(), 2u) << "no new lookup after the lifetime";
        clock.Advance(1000);
        EXPECT_EQ(names.Find("ciel.example", a), THostNames::TFind::Address);
        EXPECT_EQ(lookup.started.size(), 2u) << "a second lookup beside the one under way";
        if (then == Then::NewAddress) {
            names.Answer("ciel.example", true, Ip(10, 0, 0, 8));
            EXPECT_EQ(names.Find("ciel.example", a), THostNames::TFind::Address);
            EXPECT_EQ(a, Ip(10, 0, 0, 8));
        } else if (then == Then::NoSuchName) {
            names.Answer("ciel.example", false, 0);
            EXPECT_EQ(names.Find("ciel.example", a), THostNames::TFind::Unknown);
        } else {
            clock.Advance(THostNames::kStaleMs - THostNames::kFreshMs - 1001);
            EXPECT_EQ(names.Find("ciel.example", a), THostNames::TFind::Address);
            clock.Advance(1);
            EXPECT_EQ(names.Find("ciel.example", a), THostNames::TFind::Pending) << "an old address served for ever";
        }
        EXPECT_EQ(lookup.started.size(), 2u);
    }
}

// "No such name" fails the sends at once for a short while, then the name
// is asked for again.
TEST_F(HostNames, ANameTheServiceDoesNotKnowFailsAtOnceForAWhile) {
    EXPECT_EQ(Find("preklep.example"), TFind::Pending);
    names.Answer("preklep.example", false, 0);
    EXPECT_EQ(Find("preklep.example"), TFind::Unknown);
    clock.Advance(THostNames::kFailedMs - 1);
    EXPECT_EQ(Find("preklep.example"), TFind::Unknown);
    EXPECT_EQ(lookup.started.size(), 1u);
    clock.Advance(1);
    EXPECT_EQ(Find("preklep.example"), TFind::Pending);
    EXPECT_EQ(lookup.started.size(), 2u);
    names.Answer("preklep.example", true, Ip(10, 1, 1, 1));
    uint32_t a = 0;
    EXPECT_EQ(Find("preklep.example", &a), TFind::Address);
    EXPECT_EQ(a, Ip(10, 1, 1, 1));
}

// A name service that never answers: however many names are asked for,
// only so many lookups are under way; the others fail at once until one
// of those answers.
TEST_F(HostNames, LookupsUnderWayAreBoundedOverAllNames) {
    const size_t n = THostNames::kMaxLookups;
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < 3 * n; ++i) {
            const std::string host = "ciel" + std::to_string(i) + ".example";
            EXPECT_EQ(Find(host), i < n ? TFind::Pending : TFind::Unknown) << host;
            clock.Advance(3000);
        }
    EXPECT_EQ(lookup.started.size(), n);
    EXPECT_EQ(names.LookupsUnderWay(), n);
    // One answers: one more name may be looked up.
    names.Answer("ciel0.example", true, Ip(10, 0, 0, 1));
    EXPECT_EQ(Find("ciel0.example"), TFind::Address);
    EXPECT_EQ(Find("ciel" + std::to_string(n) + ".example"), TFind::Pending);
    EXPECT_EQ(Find("ciel" + std::to_string(n + 1) + ".example"), TFind::Unknown);
    EXPECT_EQ(lookup.started.size(), n + 1);
    EXPECT_EQ(names.LookupsUnderWay(), n);
}

// A name service that never answers: the first send waits its bound and
// gives up; the sends after it, to that name in any letter case, fail at
// once without a lookup beside the one under way, until that one answers.
TEST_F(HostNames, OnceAWaitForALookupWasGivenUpTheNextSendsFailAtOnceUntilItAnswers) {
    for (bool found : {true, false}) {
        SCOPED_TRACE(found ? "the name found" : "no such name");
        FakeLookup lookup;
        THostNames names(lookup, clock);
        uint32_t a = 0;
        EXPECT_EQ(names.Find("nikdy.example", a), TFind::Pending);
        clock.Advance(3000);
        EXPECT_EQ(names.Find("nikdy.example", a), TFind::Pending) << "the first wait is still under way";
        names.GiveUp("nikdy.example");
        for (const char* host : {"nikdy.example", "NIKDY.example", "nikdy.example"}) {
            clock.Advance(3000);
            EXPECT_EQ(names.Find(host, a), TFind::Unknown) << host;
        }
        // Another name is not touched by it.
        EXPECT_EQ(names.Find("iny.example", a), TFind::Pending);
        EXPECT_EQ(lookup.started, (std::vector<std::string>{"nikdy.example", "iny.example"}));
        // The late answer serves as any answer does.
        names.Answer("nikdy.example", found, Ip(10, 0, 0, 9));
        a = 0;
        EXPECT_EQ(names.Find("nikdy.example", a), found ? TFind::Address : TFind::Unknown);
        if (found) {
            EXPECT_EQ(a, Ip(10, 0, 0, 9));
        }
        // Its next lookup, when the answer is spent, is waited for again.
        clock.Advance(found ? THostNames::kStaleMs : THostNames::kFailedMs);
        EXPECT_EQ(names.Find("nikdy.example", a), TFind::Pending);
        EXPECT_EQ(lookup.started.size(), 3u);
    }
}

// A lookup that never answers is asked once more some minutes after it
// began, without any send waiting for it; a name holds two helpers at most
// while they hang.
TEST_F(HostNames, AHungLookupIsAskedOnceMoreAfterAWhileWithoutHoldingTheSends) {
    EXPECT_EQ(Find("nikdy.example"), TFind::Pending);
    clock.Advance(3000);
    names.GiveUp("nikdy.example");
    clock.Advance(THostNames::kRetryMs - 3001);
    EXPECT_EQ(Find("nikdy.example"), TFind::Unknown);
    EXPECT_EQ(lookup.started.size(), 1u);
    clock.Advance(1);
    EXPECT_EQ(Find("nikdy.example"), TFind::Unknown) << "a send waited again for the name";
    EXPECT_EQ(lookup.started.size(), 2u) << "the hung lookup was not asked again";
    EXPECT_EQ(names.LookupsUnderWay(), 2u);
    // Neither answers: no third helper, however long.
    for (int i = 0; i < 5; ++i) {
        clock.Advance(THostNames::kRetryMs);
        EXPECT_EQ(Find("nikdy.example"), TFind::Unknown);
    }
    EXPECT_EQ(lookup.started.size(), 2u);
    // The second one answers: the name serves, and the first one's answer,
    // if it ever comes, is taken too.
    names.Answer("nikdy.example", true, Ip(10, 0, 0, 5));
    uint32_t a = 0;
    EXPECT_EQ(Find("nikdy.example", &a), TFind::Address);
    EXPECT_EQ(a, Ip(10, 0, 0, 5));
    EXPECT_EQ(names.LookupsUnderWay(), 1u);
    names.Answer("nikdy.example", true, Ip(10, 0, 0, 6));
    EXPECT_EQ(Find("nikdy.example", &a), TFind::Address);
    EXPECT_EQ(a, Ip(10, 0, 0, 6));
    EXPECT_EQ(names.LookupsUnderWay(), 0u);
}

// Eight names set one after the other, each with a lookup that hangs and a
// send that gave up on it: a name set after them is still looked up, and
// its answer serves.
TEST_F(HostNames, LookupsHungForOldNamesDoNotKeepANewNameFromItsLookup) {
    for (int i = 0; i < 8; ++i) {
        const std::string host = "stary" + std::to_string(i) + ".example";
        EXPECT_EQ(Find(host), TFind::Pending) << host;
        clock.Advance(3000);
        names.GiveUp(host);
        EXPECT_EQ(Find(host), TFind::Unknown) << host;
        clock.Advance(60000);
    }
    for (int send = 0; send < 3; ++send) {
        SCOPED_TRACE(send);
        EXPECT_EQ(Find("localhost"), TFind::Pending);
    }
    EXPECT_EQ(lookup.started.back(), "localhost");
    names.Answer("localhost", true, Ip(127, 0, 0, 1));
    uint32_t a = 0;
    EXPECT_EQ(Find("localhost", &a), TFind::Address);
    EXPECT_EQ(a, Ip(127, 0, 0, 1));
}

// No helper to be had: that send fails, and the next one tries again.
TEST_F(HostNames, ALookupThatCannotStartFailsThatSendOnly) {
    lookup.canStart = false;
    EXPECT_EQ(Find("ciel.example"), TFind::Unknown);
    EXPECT_EQ(names.LookupsUnderWay(), 0u);
    lookup.canStart = true;
    EXPECT_EQ(Find("ciel.example"), TFind::Pending);
    EXPECT_EQ(lookup.started.size(), 2u);
}

// The answer may come before the lookup's start has returned (a helper
// that was quick), and a waiter woken by it finds it stored.
TEST_F(HostNames, AnAnswerIsStoredBeforeTheWaitersAreWoken) {
    lookup.onStart = [this](const std::string& host) { names.Answer(host, true, Ip(10, 2, 2, 2)); };
    std::vector<TFind> seen;
    names.OnAnswer = [&] {
        uint32_t a = 0;
        seen.push_back(names.Find("rychly.example", a));  // would hang if called under the lock
    };
    uint32_t a = 0;
    EXPECT_EQ(Find("rychly.example", &a), TFind::Address);
    EXPECT_EQ(a, Ip(10, 2, 2, 2));
    EXPECT_EQ(seen, std::vector<TFind>{TFind::Address});
}

// Answers from helper threads while the user-interface thread asks.
TEST_F(HostNames, AnswersFromOtherThreadsReachTheAsker) {
    std::vector<std::thread> helpers;
    lookup.onStart = [&](const std::string& host) {
        helpers.emplace_back([this, host] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            names.Answer(host, true, Ip(10, 3, 3, 3));
        });
    };
    std::atomic<int> woken{0};
    names.OnAnswer = [&] { ++woken; };
    const int kNames = 6;
    int found = 0;
    for (int spins = 0; found < kNames && spins < 100000; ++spins) {
        found = 0;
        for (int i = 0; i < kNames; ++i) {
            uint32_t a = 0;
            found += names.Find("h" + std::to_string(i) + ".example", a) == TFind::Address && a == Ip(10, 3, 3, 3);
        }
        std::this_thread::yield();
    }
    for (std::thread& t : helpers) t.join();
    EXPECT_EQ(found, kNames);
    EXPECT_EQ(woken, kNames);
    EXPECT_EQ(lookup.started.size(), static_cast<size_t>(kNames));
}

}  // namespace
