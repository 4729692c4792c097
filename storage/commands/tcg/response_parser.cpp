#include "storage/commands/tcg/response_parser.h"

#include <algorithm>

#include "common/log.h"
#include "storage/commands/tcg/wire_format.h"

namespace ostrivan::tcg {
namespace {

constexpr size_t kStatusListSize = 5;

// An atom's header is a big-endian number whose low bits hold the length of the data.
struct AtomForm {
    uint8_t lowestHeader;
    TcgToken::Kind kind;
    size_t headerSize;
    size_t lengthMask;
    uint8_t byteStringBit;
};

constexpr AtomForm kAtomForms[] = {
    {kLongAtom, TcgToken::kLong, 4, kMaxLongLength, kLongAtomIsBytes},
    {kMediumAtom, TcgToken::kMedium, 2, kMaxMediumLength, kMediumAtomIsBytes},
    {kShortAtom, TcgToken::kShort, 1, kMaxShortLength, kShortAtomIsBytes},
};

// Null for the one-byte tokens.
const AtomForm* FormOf(uint8_t header) {
    if (header >= kStartList) return nullptr;
    for (const AtomForm& form : kAtomForms) {
        if (header >= form.lowestHeader) return &form;
    }
    return nullptr;
}

bool HasValidLengths(ByteView reply) {
    if (reply.size() < kPayloadOffset) return false;
    const auto fits = [&](size_t lengthOffset, size_t contentOffset) {
        const uint32_t length = reply.Be32(lengthOffset);
        return length != 0 && length <= reply.size() - contentOffset;
    };
    return fits(kComPacketLengthOffset, kPacketOffset) && fits(kPacketLengthOffset, kSubPacketOffset) &&
           fits(kSubPacketLengthOffset, kPayloadOffset);
}

}  // namespace

int ResponseParser::Parse(ByteView reply) {
    tokens_.clear();
    if (!HasValidLengths(reply)) {
        LOG_ERROR(L"Invalid packet length");
        return kStatusFail;
    }

    const ByteView payload = reply.Sub(kPayloadOffset, reply.Be32(kSubPacketLengthOffset));
    if (payload.size() >= kStatusListSize) return ParseMethodReply(payload);

    const bool endsSession = payload.size() == 1 && payload[0] == kEndOfSession;
    const bool answersTransaction =
        payload.size() == 2 && (payload[0] == kStartTransaction || payload[0] == kEndTransaction);
    if (!endsSession && !answersTransaction) {
        LOG_ERROR(L"Unexpected payload size: " << payload.size());
        return kStatusFail;
    }
    Tokenise(payload.first(1), 1);
    // The drive answers a transaction's token with the token and its status (TCG Core: 0 done, 1 aborted); a commit
    // that the drive aborted is no success.
    return answersTransaction ? payload[1] : kStatusSuccess;
}

// The tokens are those that start before the status list; only the last of them may reach into it.
int ResponseParser::ParseMethodReply(ByteView payload) {
    const ByteView statusList = payload.last(kStatusListSize);
    if (!Tokenise(payload, payload.size() - kStatusListSize) || statusList.front() != kStartList ||
        statusList.back() != kEndList) {
        LOG_AT(LOG_SITE_AS("ResponseParser::Parse"), kLogError, L"Failed to find status");
        return kStatusFail;
    }
    return statusList[1];
}

bool ResponseParser::Tokenise(ByteView stream, size_t startsBefore) {
    for (size_t at = 0; at < startsBefore;) {
        const ByteView rest = stream.From(at);
        const uint8_t header = rest[0];
        const AtomForm* form = FormOf(header);
        if (!form) {
            tokens_.push_back({Bytes{header}, header < kShortAtom ? TcgToken::kTiny : TcgToken::kControl, false});
            ++at;
            continue;
        }
        if (rest.size() < form->headerSize) return false;
        const auto length = static_cast<size_t>(rest.Be(0, form->headerSize) & form->lengthMask);
        if (rest.size() - form->headerSize < length) return false;
        tokens_.push_back(
            {rest.Sub(form->headerSize, length).ToBytes(), form->kind, (header & form->byteStringBit) != 0});
        at += form->headerSize + length;
    }
    return true;
}

const TcgToken* ResponseParser::Find(int index) const {
    return index >= 0 && static_cast<size_t>(index) < tokens_.size() ? &tokens_[static_cast<size_t>(index)] : nullptr;
}

const TcgToken* ResponseParser::FindAtom(int index) const {
    const TcgToken* token = Find(index);
    return token && token->kind != TcgToken::kControl ? token : nullptr;
}

bool ResponseParser::StartsWith(uint8_t controlToken) const {
    const TcgToken* token = Find(0);
    return token && token->kind == TcgToken::kControl && token->bytes[0] == controlToken;
}

bool ResponseParser::IsSyncSession() const {
    constexpr int kMethodToken = 2;
    constexpr uint8_t kSyncSession[] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x03};
    return IsByteString(kMethodToken) && std::ranges::equal(Find(kMethodToken)->bytes, kSyncSession);
}

bool ResponseParser::IsByteString(int index) const {
    const TcgToken* token = Find(index);
    return token && token->isByteString;
}

uint64_t ResponseParser::GetUint64(int index) const {
    const TcgToken* token = Find(index);
    switch (token ? token->kind : TcgToken::kControl) {
        case TcgToken::kTiny: return token->bytes[0] & kMaxTinyValue;
        case TcgToken::kShort:
            // Read as an unsigned integer, whatever the header's sign and byte-string bits say.
            if (token->bytes.size() <= sizeof(uint64_t)) return ByteView(token->bytes).Be(0, token->bytes.size());
            LOG_ERROR(L"Unexpected Parameter Length: " << token->bytes.size());
            break;
        case TcgToken::kMedium: LOG_ERROR(L"Unexpected Token Type, Medium"); break;
        case TcgToken::kLong: LOG_ERROR(L"Unexpected Token Type, Long"); break;
        case TcgToken::kControl: LOG_ERROR(L"Unexpected Token Type, Unknown"); break;
    }
    return kNotAnInteger;
}

std::string ResponseParser::GetString(int index) const {
    if (const TcgToken* atom = FindAtom(index)) return ByteView(atom->bytes).Text();
    LOG_ERROR(L"Invalid index");
    return {};
}

Bytes ResponseParser::GetBytes(int index) const {
    if (const TcgToken* atom = FindAtom(index)) return atom->bytes;
    LOG_ERROR(L"Invalid index");
    return {};
}

}  // namespace ostrivan::tcg
