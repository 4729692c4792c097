// Cuts a drive's TCG reply into tokens and hands out their values by position. Nothing in the reply is trusted.
#pragma once

#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/secret.h"

namespace ostrivan::tcg {

struct TcgToken {
    enum Kind { kTiny, kShort, kMedium, kLong, kControl };

    Secret<Bytes> bytes;  // without the atom's header; a tiny atom or a control token is its own byte
    Kind kind;
    bool isByteString;
};

class ResponseParser {
public:
    static constexpr uint64_t kNotAnInteger = UINT64_MAX;

    // `reply` is the whole buffer that was read. Answers the status of the method or transaction, or kStatusFail when
    // the reply cannot be read.
    int Parse(ByteView reply);

    bool StartsWith(uint8_t controlToken) const;
    // Whether the session manager says that a session has begun. Its CloseSession has the same shape and status.
    bool IsSyncSession() const;
    bool IsByteString(int index) const;

    // kNotAnInteger for a token that is missing, is not a tiny or short atom, or has more than 8 bytes.
    uint64_t GetUint64(int index) const;
    // Empty for a control token or a missing one.
    std::string GetString(int index) const;
    Bytes GetBytes(int index) const;

private:
    int ParseMethodReply(ByteView payload);
    // The tokens that start before `startsBefore`; false for an atom that runs past the stream.
    bool Tokenise(ByteView stream, size_t startsBefore);
    const TcgToken* Find(int index) const;
    const TcgToken* FindAtom(int index) const;

    std::vector<TcgToken> tokens_;
};

}  // namespace ostrivan::tcg
