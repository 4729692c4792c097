// Builds one TCG message: the tokens, and the headers that address them to a session. Calls can be chained.
#pragma once

#include "common/bytes.h"
#include "common/secret.h"
#include "storage/commands/tcg/wire_format.h"

namespace ostrivan::tcg {

class PayloadMaker {
public:
    PayloadMaker(uint32_t tperSessionNumber, uint32_t hostSessionNumber, uint16_t comId);
    virtual ~PayloadMaker() = default;

    // A control token, or a value below 64.
    PayloadMaker& AddToken(uint8_t token);
    PayloadMaker& AddUint(uint64_t value);
    PayloadMaker& AddBytes(ByteView bytes);
    // `key` names a row of TcgUidTable.
    PayloadMaker& AddUID(int key);
    PayloadMaker& AddHalfUID(int key);
    PayloadMaker& AddStatusList();

    // A method call is BeginCall, the parameters, EndCall.
    PayloadMaker& BeginCall(int object, int method);
    PayloadMaker& EndCall();
    PayloadMaker& BeginName(uint8_t name) { return AddToken(kStartName).AddToken(name); }
    PayloadMaker& EndName() { return AddToken(kEndName); }
    PayloadMaker& BeginList() { return AddToken(kStartList); }
    PayloadMaker& EndList() { return AddToken(kEndList); }

    Secret<Bytes> MakeMessage() const;
    // The token with which an answer to this message begins.
    uint8_t ReplyToken() const;

private:
    PayloadMaker& AddNumber(uint64_t value, size_t width);

    Secret<Bytes> payload_;  // may hold a password
    uint32_t tperSessionNumber_;
    uint32_t hostSessionNumber_;
    uint16_t comId_;
};

}  // namespace ostrivan::tcg
