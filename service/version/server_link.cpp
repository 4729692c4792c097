#include "service/version/server_link.h"

#include <cstdlib>

#include "common/text.h"

namespace ostrivan {

ServerLink::Answer ServerLink::Send(const std::string& request) {
    if (!serverComm_) return {};
    char* reply = nullptr;
    const ScopeExit freeReply([&] { std::free(reply); });
    Answer answer{.delivered = serverComm_->Send(request.c_str(), &reply)};
    text1_ = TextOrEmpty(serverComm_->GetText1());
    text2_ = TextOrEmpty(serverComm_->GetText2());
    if (reply) answer.reply = reply;
    return answer;
}

void ServerLink::SetOption(int value) const {
    if (serverComm_) serverComm_->SetOption(value);
}

int ServerLink::ErrorKind() const {
    return serverComm_ ? serverComm_->GetErrorKind() : 0;
}

}  // namespace ostrivan
