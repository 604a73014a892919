// Host names to IPv4 addresses for the Winsock clients of the monitor.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vx {

// Looks a name up in a name service: true with the address in network
// order. It may take long or never return; it runs on a helper thread.
using TResolver = std::function<bool(const std::string& host, uint32_t& address)>;

// The names the clients send to, with what the name service answered for
// them (THostNames): a dotted address is taken as it is; a name is looked
// up on a helper thread, one lookup at a time per name, and an answer
// serves the sends to that name for a few minutes, also when it came after
// the send that asked for it had given up. Once a send has given up on a
// lookup, the sends to that name fail at once until it answers. Helpers are
// few whatever the name service does; the program's end waits for none of
// them.
class THostResolver {
public:
    // `lookup`: the name service, the system's when empty.
    explicit THostResolver(TResolver lookup = {});
    ~THostResolver();
    THostResolver(const THostResolver&) = delete;
    THostResolver& operator=(const THostResolver&) = delete;

    // The address to send to host, waiting for an answer at most timeoutMs
    // while this thread keeps processing window messages: a name service
    // that answers late or never must not hold a call. False when the name
    // is not known by then, and at once while a lookup that an earlier
    // send gave up on is still under way.
    bool Resolve(const std::string& host, uint32_t& out, uint32_t timeoutMs);

    struct State;

private:
    std::shared_ptr<State> state_;
};

// The one the program's clients share: the forwarding and the mail.
THostResolver& HostNames();

}  // namespace vx
