// The three replies of the update server.
//
// A missing member reads as an empty text, 0 or false, and a list may be an array or an object. A member of the wrong
// type ends the parse, and leaves the lists as far as they were filled.
#pragma once

#include <string>
#include <vector>

#include "service/version/messages/member_names.h"
#include "service/version/messages/reply_entries.h"

namespace ostrivan {

struct IRMessage {
    virtual ~IRMessage() = default;

    virtual bool ParseJsonString(const std::string& text) = 0;
    // The reply's functions and drives as FunctionManager::ParseJsonFMfromServer reads them; empty after a failure.
    virtual std::string MakeJsonFunctionObjectForFM() const = 0;
};

// The first reply.
class R1 final : public IRMessage {
public:
    FunctionEntry language;
    std::vector<BaseObject::__BaseNoticeInfo> notices;

    bool ParseJsonString(const std::string& text) override;
    std::string MakeJsonFunctionObjectForFM() const override;

private:
    bool _ParseJsonStringImp(const std::string& text);
};

// The second reply.
class R2 final : public IRMessage {
public:
    std::vector<FunctionEntry> functions;
    std::vector<DriveEntry> drives;
    std::vector<SystemNotice> systemNotices;
    BaseObject::__BaseOstrivanInfo installer;  // outlasts a reply that has none

    bool ParseJsonString(const std::string& text) override;
    std::string MakeJsonFunctionObjectForFM() const override;
    // The part of the reply that is kept for when the server is out of reach, in the reply's own format.
    std::string MakeJson() const;

    // The names of a drive entry's model and latest firmware members.
    const std::string modelMember = ModelMemberName();
    const std::string latestFirmwareMember = LatestFirmwareMemberName();

private:
    bool _ParseJsonStringImp(const std::string& text);
};

// The reply to an update query.
struct V1 {
    const char* keyMemberName;
    std::vector<UpdateResponseInfo> answers;

    bool Parse(const std::string& text);
};

}  // namespace ostrivan
