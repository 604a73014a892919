// Virtual clock, timers and message pump for unit tests: time moves only
// when a test (or a Sleep in the code under test) moves it.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "base/cakania.h"
#include "base/clock.h"
#include "base/pump.h"

namespace vx::fake {

class FakeClock : public IClock {
public:
    DateTime now;
    uint32_t tick = 0;
    // Each reading of the tick count moves the clock on by this many
    // microseconds: the time that work which looks at the clock takes.
    uint32_t stepUs = 0;
    DateTime Now() override { return now; }
    uint32_t TickCount() override;
    // Advances both the tick count and the wall clock by ms.
    void Advance(uint32_t ms);

private:
    uint32_t subUs_ = 0;
};

class FakeTimer;

// Owns the virtual time line: timers fire when time is advanced past them.
class FakeTimerFactory : public ITimerFactory {
public:
    explicit FakeTimerFactory(FakeClock& clock) : clock_(clock) {}
    std::unique_ptr<ITimer> CreateTimer() override;
    // Moves virtual time forward by ms, firing due timers in time order.
    void Advance(uint32_t ms);
    FakeClock& clock() { return clock_; }

private:
    friend class FakeTimer;
    FakeClock& clock_;
    std::vector<FakeTimer*> timers_;
};

class FakeTimer : public ITimer {
public:
    explicit FakeTimer(FakeTimerFactory& f) : f_(f) {}
    ~FakeTimer() override;
    void SetInterval(uint32_t ms) override;
    uint32_t Interval() const override { return interval_; }
    void SetEnabled(bool on) override;
    bool Enabled() const override { return enabled_; }
    uint64_t due = 0;

private:
    friend class FakeTimerFactory;
    FakeTimerFactory& f_;
    uint32_t interval_ = 1000;
    bool enabled_ = false;
};

// Sleep advances virtual time (firing timers); ProcessMessages runs hooks,
// inside a wait of base/cakania.h as the real pass is.
class FakePump : public IMessagePump {
public:
    explicit FakePump(FakeTimerFactory& t) : timers_(t) {}
    void ProcessMessages() override {
        ++processed;
        const TCakanie cakanie;
        if (onProcess) onProcess();
    }
    void Sleep(uint32_t ms) override { timers_.Advance(ms); }
    int processed = 0;
    std::function<void()> onProcess;

private:
    FakeTimerFactory& timers_;
};

// The user-interface thread's loop as base/cakania.h sees it: it takes the
// notices, and carries out what was kept when the test lets it run, as the
// real loop does between two messages. One at a time; it forgets everything
// kept when it goes.
class FakeSlucka {
public:
    FakeSlucka();
    ~FakeSlucka();
    FakeSlucka(const FakeSlucka&) = delete;
    FakeSlucka& operator=(const FakeSlucka&) = delete;
    // The loop runs: the passes of other code made in it are over, and it
    // dispatches the notices that have come, and those that come meanwhile.
    void Bez();
    // A modal window: its frame for the time of `vnutri`, its loop running
    // before and after (what the user does in it goes in `vnutri`).
    void Modalne(const void* okno, const std::function<void()>& vnutri);
    // A pass over the messages that other code makes (the control's, as it
    // goes on handling a call): it takes the notices that have come, and
    // `vnutri` is what it dispatches besides (what the user does meanwhile).
    // It is over once the loop runs again.
    void Cudzi(const std::function<void()>& vnutri);
    int Oznamy() const { return oznamy_; }
    // The next notice cannot be sent (the real loop's queue is full).
    void StratDalsiOznam() { stratiOznam_ = true; }

private:
    void Dorucuj();
    std::atomic<int> oznamy_{0};
    std::atomic<bool> stratiOznam_{false};
    size_t uroven_ = 0;  // the level of the loop that runs
};

// A clock, its timers and a message pump on one virtual time line: what a
// test of code that waits or keeps time starts from.
struct VirtualTime {
    FakeClock clock;
    FakeTimerFactory timers{clock};
    FakePump pump{timers};
};

}  // namespace vx::fake
