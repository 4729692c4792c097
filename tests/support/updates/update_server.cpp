#include "tests/support/updates/update_server.h"

#include "common/files.h"
#include "common/folders.h"
#include "common/json.h"
#include "common/sha256.h"
#include "common/text.h"
#include "standins/update_script/update_script.h"
#include "tests/support/simulated_test.h"
#include "tests/support/updates/packages.h"

namespace ostrivan::test {
namespace {

// Without their line feeds. What follows the last one is still being written.
std::vector<std::string> LinesOf(const char* record) {
    // A record that does not exist yet counts as empty text. Split has to give one piece even
    // then, because pop_back needs something to remove. From "a\nb\nc" the lines are a and b.
    std::vector<std::string> lines = Split(ReadTextFile(standins::ScriptPath(record)).value_or(""), '\n');
    lines.pop_back();
    return lines;
}

std::vector<Json::Value> ValuesOf(const char* record) {
    std::vector<Json::Value> values;
    for (const std::string& line : LinesOf(record)) values.push_back(ParseJson(line).value());
    return values;
}

}  // namespace

UpdateServer::UpdateServer() {
    RemoveTree(standins::kScriptFolder);
    CreateFolders(standins::kScriptFolder);
    Script("T3", {{.delivered = true}});
}

UpdateServer::~UpdateServer() {
    RemoveTree(standins::kScriptFolder);
}

void UpdateServer::Script(const std::string& message, const std::vector<Step>& steps) const {
    Json::Value script;
    for (const Step& step : steps) {
        Json::Value& entry = script.append({});
        entry["delivered"] = step.delivered;
        entry["errorKind"] = step.errorKind;
        // Left out rather than set to an empty text, so a step without a reply stays distinct from
        // one that replies with nothing.
        if (step.reply) entry["reply"] = *step.reply;
    }
    standins::WriteScript(message, script);
}

void UpdateServer::Offer(const std::string& function, const Download& download, Json::Value members) const {
    // `members` is a copy, and these three replace any of the same name that the caller put in.
    members["FUNCNAME"] = function;
    members["URL"] = WideToUtf8(download.url);
    members["HASH"] = download.hash;
    Json::Value reply;
    reply["MSG"] = "V1";
    reply["UPDATERES"].append(members);
    Reply("U1." + function, WriteJson(reply));
}

void UpdateServer::RemoveTransport() const {
    Json::Value script;
    script[0]["absent"] = true;
    standins::WriteScript(standins::kTransportScript, script);
}

UpdateServer::Download UpdateServer::Publish(const std::string& fileName, ByteView content) const {
    const std::wstring url = L"https://updates.velmora.example/files/" + Utf8ToWide(fileName);
    PutFile(standins::PublishedPath(url), content);
    return {url, Base64(Sha256::Of(content))};
}

void UpdateServer::FailDownloads(int count) const {
    Json::Value script;
    // One entry more than `count`: for 2 the entries are true, true, false, so the failures end
    // with the last one.
    for (int attempt = 0; attempt <= count; ++attempt) script[attempt]["fail"] = attempt < count;
    standins::WriteScript(standins::kDownloadScript, script);
}

void UpdateServer::ScriptEngine(const Engine& engine) const {
    Json::Value script;
    script[0]["imageSet"] = engine.imageSet;
    script[0]["absent"] = engine.absent;
    if (engine.result) script[0]["result"] = *engine.result;
    standins::WriteScript(standins::kEngineScript, script);
}

std::vector<std::string> UpdateServer::RequestTexts() const {
    std::vector<std::string> texts = LinesOf(standins::kRequestRecord);
    for (std::string& text : texts) text += '\n';
    return texts;
}

std::vector<Json::Value> UpdateServer::Requests(const std::string& message) const {
    std::vector<Json::Value> requests = ValuesOf(standins::kRequestRecord);
    // A request without "MSG" reads as null there, which equals no text, so it is dropped too.
    std::erase_if(requests, [&](const Json::Value& request) { return request["MSG"] != message; });
    return requests;
}

std::vector<int> UpdateServer::Results() const {
    std::vector<int> results;
    for (const Json::Value& report : Requests("T3")) results.push_back(report["RESULT"].asInt());
    return results;
}

std::vector<std::string> UpdateServer::InstallerRuns() const {
    return LinesOf(standins::kInstallerRecord);
}

std::vector<Json::Value> UpdateServer::Flashes() const {
    return ValuesOf(standins::kEngineRecord);
}

}  // namespace ostrivan::test
