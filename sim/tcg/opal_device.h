// A TCG Opal device without a transport: discovery, stack reset, one session at a time with authentication,
// transactions, Activate and Revert. A simulated drive of any bus carries one and hands it the data of its security
// commands (SECURITY PROTOCOL IN/OUT, Security Send/Receive, TRUSTED SEND/RECEIVE) for protocols 01h and 02h.
//
// It takes no lock; the drive that carries it serialises access.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/tcg/opal_tables.h"

namespace ostrivan::sim {

class OpalDevice {
public:
    static constexpr uint8_t kTcgProtocol = 0x01;
    static constexpr uint8_t kComIdProtocol = 0x02;
    static constexpr const char* kMsid = "MSID5Q7W2K9X4T1B8N6R3H0ZC5V7L2JD";
    static constexpr const char* kPsid = "PSID8F3K1M6Y9A2D5G7T4W0XE3R6U1NB";

    enum class Request {
        StartSession,
        Get,
        Set,
        Activate,
        Revert,
        StartTransaction,
        Commit,
        Abort,
        EndSession,
        Discarded,  // malformed, or for no open session: answered with an empty ComPacket
    };

    // One ComPacket that the host sent.
    struct Exchange {
        Request request = Request::Discarded;
        uint64_t object = 0;  // invoked by the method; for StartSession, the authority presented
        bool succeeded = false;
    };

    // False when the drive has to abort the command: an unknown protocol or ComID, a broken ComPacket header, or a send
    // while a reply is waiting.
    bool SecuritySend(uint8_t protocol, uint16_t specific, std::span<const uint8_t> data);
    bool SecurityReceive(uint8_t protocol, uint16_t specific, std::span<uint8_t> data);

    // Ends the session, rolls its transaction back, locks the range and brings the shadow MBR back.
    void PowerCycle();

    // The state that an encryption product leaves behind: Locking SP active, range locking on, unlocked for now.
    void EnableLocking(const std::string& password);

    bool IsLocked() const;
    bool HasOpenSession() const { return session_.has_value(); }

    // Answers the n-th ComPacket from now (1 is the next) with a failure. A refused commit rolls back.
    void RefuseExchange(size_t n) { refusedExchange_ = exchangeCount_ + n; }

    uint16_t baseComId = 0x1004;
    std::string psid = kPsid;
    tcg::OpalTables tables{kMsid};    // as committed
    std::vector<Exchange> exchanges;  // kept while `isRecording` says so
    int stackResets = 0;

    // The drive erases its media here.
    std::function<void()> onRevert;
    // The drive's own record of commands decides.
    std::function<bool()> isRecording = [] { return true; };
    // Lets a test rewrite the token payload of a reply.
    std::function<void(const Exchange&, tcg::Octets& payload)> tamper;

private:
    struct Session {
        tcg::Caller caller;
        uint32_t hostNumber;
        uint32_t tperNumber;
        bool writable;
        std::optional<tcg::OpalTables> transaction;
    };

    bool AcceptComPacket(std::span<const uint8_t> message);
    bool AcceptStackReset(std::span<const uint8_t> request);
    tcg::Octets Discovery() const;
    void ResetStack();

    // Each returns the payload of the reply, empty when the packet is discarded.
    tcg::Octets StartSession(std::span<const uint8_t> payload, Exchange& exchange);
    tcg::Octets ContinueSession(std::span<const uint8_t> payload, Exchange& exchange);
    tcg::Octets StartTransaction(Exchange& exchange);
    tcg::Octets EndTransaction(bool commit, Exchange& exchange);
    tcg::Octets CallMethod(const tcg::MethodCall& call, Exchange& exchange);

    tcg::Caller Authenticate(const tcg::Value& parameters) const;
    tcg::Value RunMethod(const tcg::MethodCall& call);
    bool IsRefused() const { return exchangeCount_ + 1 == refusedExchange_; }

    std::optional<Session> session_;
    uint32_t nextTperNumber_ = 0x1001;
    tcg::Octets waitingReply_;
    bool stackResetDone_ = false;
    size_t exchangeCount_ = 0;  // ever
    size_t refusedExchange_ = 0;
};

}  // namespace ostrivan::sim
