#pragma once

#include <optional>
#include <string>

#include "common/owned.h"
#include "interfaces/outside/server_comm.h"

namespace ostrivan {

// The outside transport. Where there is none, every send fails.
class ServerLink {
public:
    struct Answer {
        bool delivered = false;
        std::optional<std::string> reply;  // a failed send may bring one too
    };

    Answer Send(const std::string& request);
    void SetOption(int value) const;
    int ErrorKind() const;

    // What the transport said about the last send.
    const std::string& Text1() const { return text1_; }
    const std::string& Text2() const { return text2_; }

private:
    Owned<IServerComm> serverComm_{CreateNew_COM()};
    std::string text1_;
    std::string text2_;
};

}  // namespace ostrivan
