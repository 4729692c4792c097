#pragma once

#include "interfaces/service/ui_manager.h"
#include "service/ui_manager/jobs.h"
#include "service/ui_manager/usage_reporter.h"

namespace ostrivan {

// A request to the service itself, with who sent it.
struct AskedRequest {
    const Json::Value& json;
    const RequestContext& asker;

    const Json::Value& operator[](const char* member) const { return json[member]; }
    // The client's name, by which a host that gives no origins addresses it.
    std::string From() const { return json["from"].isString() ? json["from"].asString() : ""; }
};

// The user interface's requests to the service itself. Each is checked whole before it changes anything, and none
// waits: what takes time becomes a job.
class Requests {
public:
    Requests(IFeatureManager& featureManager, StatusBoard& board, Jobs& jobs, UsageReporter& usage)
        : featureManager_(featureManager), board_(board), jobs_(jobs), usage_(usage) {}

    std::map<std::string, IUIManager::RequestHandler> Handlers();
    std::map<std::string, IUIManager::RequestHandlerFor> HandlersFor();
    std::map<std::string, IUIManager::RequestHandlerAs> HandlersAs();

private:
    using Request = const AskedRequest&;
    // A null reply is a mere acknowledgement.
    using Table = std::map<std::string, std::function<Json::Value(Request)>>;

    std::vector<Table> Tables();
    Table SettingRequests();
    Table Queries();
    Table Actions();

    // False where the asker's user holds as many jobs as they may.
    bool UpdateApplication(const RequestContext& asker);
    bool UpdateModule(const RequestContext& asker, const std::string& name);
    bool UpdateDrives(const RequestContext& asker, const std::vector<uint32_t>& diskIndexes, bool portable);
    void DisableNotice(const std::string& id);

    IFeatureManager& featureManager_;
    StatusBoard& board_;
    Jobs& jobs_;
    UsageReporter& usage_;
    std::mutex disabledNoticesMutex_;
};

}  // namespace ostrivan
