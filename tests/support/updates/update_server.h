// Scripts the stand-ins of the update path (server, downloads, flashing engine) and reads back what they saw. It works
// through files, so the stand-ins may be in this process or in another one. One may exist at a time.
//
//     test::UpdateServer server;
//     server.Reply("T2", R"({"COMMON": [{"FUNCNAME": "Alpha", "VER": "1.3.0"}]})");
//     server.Offer("Alpha", server.Publish("Alpha.zip", test::Zip({{"Alpha.dll", test::SignedModule({1, 3, 0})}})));
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "common/bytes.h"

namespace ostrivan::test {

class UpdateServer {
public:
    // What the transport does with one request.
    struct Step {
        bool delivered = false;
        std::optional<std::string> reply;
        int errorKind = 1;
    };

    struct Download {
        std::wstring url;
        std::string hash;
    };

    struct Engine {
        bool imageSet = false;
        std::optional<int> result;  // when set, the engine answers so and leaves the drive alone
        bool absent = false;
    };

    // As made, the server takes result reports and is out of reach for everything else; the engine really flashes.
    UpdateServer();
    UpdateServer(const UpdateServer&) = delete;
    ~UpdateServer();

    // `message` is "T1", "T2", "T3", "U1" or, for the queries about one function, such as "U1.FWUP". Each request takes
    // a step, and the last one repeats.
    void Script(const std::string& message, const std::vector<Step>& steps) const;
    void Reply(const std::string& message, const std::string& text) const { Script(message, {{true, text}}); }
    // Answers the queries about a function with the download and any further members, such as "KEY" or "AVAIL".
    void Offer(const std::string& function, const Download& download, Json::Value members = {}) const;
    // For version managers that are made from now on.
    void RemoveTransport() const;

    Download Publish(const std::string& fileName, ByteView content) const;
    // That many attempts fail, whatever they ask for.
    void FailDownloads(int count) const;

    void ScriptEngine(const Engine& engine) const;

    // Every request so far, as it was sent.
    std::vector<std::string> RequestTexts() const;
    // Those with the given "MSG".
    std::vector<Json::Value> Requests(const std::string& message) const;
    // The "RESULT" of each report.
    std::vector<int> Results() const;
    // The user of each run.
    std::vector<std::string> InstallerRuns() const;
    // Each {"disk", "idText", "sha256" of the image}.
    std::vector<Json::Value> Flashes() const;
};

}  // namespace ostrivan::test
