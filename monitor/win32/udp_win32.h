// The monitor's UDP ends on Winsock: the LAN call source's server and the
// client that forwards calls.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "monitor/core/udpinfo.h"
#include "monitor/win32/resolve_win32.h"

namespace vx {

class TMessageWindow;

// UDP server. Receives on a listener thread of its own and hands each
// datagram over to the thread that created the server (the user-interface
// thread) through a hidden message window, one at a time and in the order
// received: the next hand-over starts only after the handler has returned,
// also when the handler lets window messages through. While a datagram is
// being handled, the listener goes on reading the socket into a queue, so a
// burst of calls is not lost in a full socket buffer.
class TUDPServer {
public:
    // (payload, sender's IPv4 address as "a.b.c.d", sender's port)
    using ReadHandler = std::function<void(const std::string& data, const std::string& peerIp, uint16_t peerPort)>;
    // (datagrams dropped since the last hand-over because the queue was full)
    using OverflowHandler = std::function<void(size_t dropped)>;

    // Must be created on the user-interface thread, which must process
    // window messages while the server is active.
    TUDPServer();
    ~TUDPServer();
    TUDPServer(const TUDPServer&) = delete;
    TUDPServer& operator=(const TUDPServer&) = delete;

    ReadHandler OnUDPRead;
    // Called on the user-interface thread, before the next datagram is
    // handed over, when datagrams were dropped because the queue was full.
    OverflowHandler OnOverflow;

    // The port of the next activation. An active server moves to a new port
    // at once: it listens there from then on, gives the old port up and
    // still hands over, first, what reached the old one. A port it cannot
    // take raises vx::Exception, and the server goes on where it listened.
    // May be called from inside OnUDPRead.
    void SetDefaultPort(uint16_t port);

    // Activating an active server changes nothing. Activation binds every
    // local address on the default port and raises vx::Exception when it cannot.
    // Deactivation stops the listener; datagrams still waiting are dropped.
    // May be called from inside OnUDPRead.
    void SetActive(bool on);
    bool Active() const;
    // The port it listens on, 0 while it is not active.
    uint16_t Port() const;

    // The end of the Windows session, which may come inside a hand-over:
    // every datagram read and not handed over yet goes to OnUDPRead now,
    // oldest first (the handler lets no messages through by then). The
    // server goes on listening.
    void OdovzdajCakajuce();

    // The largest payload taken whole; longer datagrams are cut to it.
    static constexpr size_t kBufferSize = 65536;
    // Bounds of the queue of datagrams waiting for their hand-over, in
    // datagrams and in bytes; beyond either, newly read datagrams are dropped
    // (an empty queue always takes one). Take effect at the next activation.
    static constexpr size_t kQueueCount = 10000;
    static constexpr size_t kQueueBytes = 16u << 20;
    void SetQueueLimits(size_t count, size_t bytes) {
        queueCount_ = count;
        queueBytes_ = bytes;
    }

    struct Listener;

private:
    // A listener bound to port with its thread running; raises when it cannot be.
    Listener* Open(uint16_t port);
    // Stops l's thread; its queue stays for the caller.
    static void Close(Listener* l);
    void Stop();
    // Hands the oldest waiting datagram to OnUDPRead (the window's message).
    void Deliver();
    uint16_t defaultPort_ = 8888;
    size_t queueCount_ = kQueueCount;
    size_t queueBytes_ = kQueueBytes;
    std::unique_ptr<TMessageWindow> window_;
    Listener* active_ = nullptr;
    bool handing_ = false;  // a datagram is on the user-interface thread's stack
    bool winsock_ = false;
};

// UDP client: one socket per datagram, IPv4, host by address or name.
// While a name is being resolved the calling thread keeps processing
// window messages; a name not resolved within a few seconds is a failed send.
class TUDPClient : public IUdpSender {
public:
    // `names`: where the targets' names are looked up.
    explicit TUDPClient(THostResolver& names = HostNames());
    ~TUDPClient() override;
    bool Send(const std::string& host, uint16_t port, const std::string& data) override;

private:
    THostResolver& names_;
    bool winsock_ = false;
};

}  // namespace vx
