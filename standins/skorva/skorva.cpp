// The stand-in of the usage and feedback transport. It sends nothing: it notes each call in its journal and answers as
// the simulated computer says (sim/usage_server.h).
#include <mutex>

#include "common/json.h"
#include "interfaces/outside/usage_business.h"
#include "sim/usage_server.h"
#include "standins/skorva/journal.h"

namespace ostrivan {
namespace {

std::mutex journalMutex;

// Looked up anew at each call, so the answers follow whichever simulated computer is current.
sim::UsageServer& Server() {
    return sim::UsageServerOf(sim::Computer::Current());
}

template <class Items>
Json::Value ArrayOf(const Items& items) {
    Json::Value array(Json::arrayValue);
    for (const auto& item : items) array.append(item);
    return array;
}

// Opens and closes the journal for each call, so that the line has left this process's buffers
// when the call returns. The lock keeps the lines of several threads apart. Only a call without
// arguments gets its line break here; otherwise the text from WriteJson has to bring it.
void Record(const std::string& call, const std::vector<Json::Value>& arguments = {}) {
    const std::string line = call + (arguments.empty() ? "\n" : " " + WriteJson(ArrayOf(arguments)));
    const std::lock_guard lock(journalMutex);
    std::ofstream(standins::SkorvaJournalPath().c_str(), std::ios::app | std::ios::binary) << line;
}

class Usage final : public IFITUsage {
public:
    Usage() { Server().usage = this; }
    ~Usage() {
        // A newer object may have registered since; then its pointer and holder must stay.
        // Otherwise both are cleared, so that the server keeps no pointer to a destroyed object.
        if (Server().usage != this) return;
        Server().usage = nullptr;
        Server().holder = nullptr;
    }

    void UpdateSmartData() override { Record("UpdateSmartData"); }
    void SetDIMHolder(IDIMHolder* holder) override { Server().holder = holder; }
    void Notify() override { Record("Notify"); }

    std::string GetFeatureUsage() override {
        Record("GetFeatureUsage");
        return Server().featureUsage;
    }

    void SetFeatureUsage(std::string& usage) override {
        Server().featureUsage = usage;
        Record("SetFeatureUsage", {usage});
    }
};

class Business final : public Implements<IFITBusiness> {
public:
    void Release() override { delete this; }
    void Unused1() override { Record("Unused1"); }
    void Unused2() override { Record("Unused2"); }
    // Part of this object, so the pointer holds only until Release.
    IFITUsage* GetUsage() override { return &usage_; }

    int ReportInformation() override {
        Record("ReportInformation");
        return Server().informationResult;
    }

    int ReportUninstall() override {
        Record("ReportUninstall");
        return kSuccess;
    }

    int OnSystemTimeChanged() override {
        Record("OnSystemTimeChanged");
        return Server().timeChangeResult;
    }

    int SendFeedback(std::vector<std::string>& serialNumbers, std::string& opinion, int32_t score) override {
        // The serial numbers go in as one nested array, so the line has three arguments however
        // many numbers there are.
        Record("SendFeedback", {ArrayOf(serialNumbers), opinion, score});
        return Server().feedbackResult;
    }

private:
    Usage usage_;
};

}  // namespace

// Writes `out` only on success; with any other scripted result it stays as the caller left it. The
// caller ends the object with Release.
int GetNewFIT(IFITBusiness** out) {
    const int result = Server().creationResult;
    if (result == kSuccess) *out = new Business;
    return result;
}

}  // namespace ostrivan
