// The text of the cached second reply.
#include <algorithm>

#include "common/guard.h"
#include "common/json.h"
#include "service/version/messages/replies.h"

namespace ostrivan {
namespace {

// Gives the bytes that WriteJson would, provided that members come in the order of their names. Every reply is cached,
// and building a Json::Value only to write it took half as long as parsing the reply.
class CacheWriter {
public:
    std::string TextOf(const R2& reply) && {
        modelMember_ = reply.modelMember;
        Member("COMMON", reply.functions);
        Member("SSDLIST", reply.drives);
        text_ += "}\n";
        return std::move(text_);
    }

private:
    template <class Value>
    void Member(std::string_view name, const Value& value) {
        Separate();
        text_.append("\"").append(name).append("\":");
        Write(value);
    }

    void Separate() {
        if (text_.back() != '{' && text_.back() != '[') text_ += ',';
    }

    void Write(bool flag) { text_ += flag ? "true" : "false"; }
    void Write(int32_t number) { text_ += std::to_string(number); }

    void Write(const std::string& value) {
        const auto needsNoEscape = [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; };
        if (std::ranges::all_of(value, needsNoEscape)) {
            text_.append("\"").append(value).append("\"");
        } else {
            text_.append(WriteJson(value)).pop_back();  // without its line feed
        }
    }

    template <class Entry>
    void Write(const std::vector<Entry>& entries) {
        text_ += '[';
        for (const Entry& entry : entries) {
            Separate();
            text_ += '{';
            Members(entry);
            text_ += '}';
        }
        text_ += ']';
    }

    void Members(const FunctionEntry& function) {
        Member("FUNCNAME", function.funcName);
        Member("NOTICE", function.notice);
        Member("ONLYBL", function.onlyBl);
        Member("ORINAME", function.oriName);
        Member("VER", function.version);
    }

    void Members(const SystemNotice& notice) {
        Member("CHECK", notice.check);
        Member("FEEDBACK", notice.feedback);
        Member("ITEM", notice.item);
        Member("LANGUAGE", notice.language);
        Member("LEVEL", notice.level);
    }

    void Members(const BaseObject::__BasePerformanceInfo& profile) {
        const auto [sr, sw, rr, rw] = profile.rated;
        Member("RR", rr);
        Member("RW", rw);
        Member("SR", sr);
        Member("SW", sw);
    }

    void Members(const DriveEntry& drive) {
        Member("FW", drive.firmware);
        Member("GENUINE", drive.genuine);
        Member(modelMember_, drive.model);
        Member("PB", std::vector{drive.profile});
        Member("SN", drive.serialNumber);
        Member("SSDCOMPNOTICE", drive.notices);
        Member("SSDFUNCLIST", drive.functions);
        Member("VELMORA", drive.makerDrive);
    }

    std::string modelMember_;
    std::string text_ = "{";
};

}  // namespace

std::string R2::MakeJson() const {
    const auto render = [&] { return CacheWriter().TextOf(*this); };
    return Guard(LOG_SITE, "", render, kUnexpectedJson);
}

}  // namespace ostrivan
