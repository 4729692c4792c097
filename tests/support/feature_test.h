// The base of a feature module's tests, which play the service around it:
//
//     computer.Add<sim::SataDrive>();
//     Start(L"Delvor.dll");
//     EXPECT_EQ(Ask(R"({"SC_CMD_TYPE":3})")["RESP_TYPE"], 2);
//
// The test program NEEDS its feature and scanned_computer_libraries. Waiting in vain throws, which ends the test.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <json/value.h>
#include <json/writer.h>

#include "tests/support/scanned_computer.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

// The texts that a feature has sent under one id, in order. Each is taken once.
class Inbox {
public:
    void Put(const std::string& text);

    // These wait for what has not come yet.
    std::string NextText();
    Json::Value Next();
    // Up to and including the first message whose member has that value.
    std::vector<Json::Value> Until(const char* member, int value);
    Json::Value Await(const char* member, int value) { return Until(member, value).back(); }

    // Whatever is there now.
    std::vector<std::string> TakeAll();

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> texts_;
};

class FeatureTest : public SimulatedTest {
protected:
    FeatureTest();
    ~FeatureTest() override;

    // Scans the computer as it is now, then loads the feature.
    void Start(const std::wstring& library);
    // Loads a feature module, in place of any before it, and hands it its callback and the shared objects.
    void Load(const std::wstring& library);
    // Waits for the feature's threads. It also happens after each test, while a derived fixture's members still live.
    void Unload();
    void TearDown() override { Unload(); }

    // Runs the request on the calling thread, as asked for by kAsker, and gives ProcessCmd's result.
    int Send(const std::string& request);
    // The same as asked for by another client, kOtherAsker, whose replies go to othersReplies, or by a third one,
    // kThirdAsker, whose replies go to thirdsReplies. Only where service.requestSession names a session: without one,
    // the host named no client.
    int SendAsOther(const std::string& request) { return SendAs(kOtherAsker, request); }
    int SendAsThird(const std::string& request) { return SendAs(kThirdAsker, request); }
    // The same as the service's own request in the course of kAsker's (RequestContext::ServiceFor), whose replies go
    // where kAsker's do. It copies nothing of the request.
    int SendForAsker(const char* request);
    // Sends, and waits for the next reply.
    Json::Value Ask(const std::string& request);
    std::string AskText(const std::string& request);

    ScannedComputer service;
    Inbox replies;          // for the user interface, under the feature's GUID
    Inbox serviceMessages;  // under kServiceSenderId
    // Every reply, at once or from another thread, is for the request that caused it, and so for kAsker. A feature
    // that tells of what happens of its own accord, as of a drive that arrives, sends those for no one.
    static constexpr uint32_t kAsker = 7;
    static constexpr uint32_t kOtherAsker = 8;
    static constexpr uint32_t kThirdAsker = 9;
    Inbox othersReplies;
    Inbox thirdsReplies;
    Inbox everyReply;  // all of the three askers' replies in the order sent, each as its origin, " " and its text
    bool sendsOfItsOwnAccord = false;

private:
    int SendAs(uint32_t origin, const std::string& request);
    static int Deliver(const char* id, const char* text);

    Library library_;
    std::string featureId_;
    std::atomic<int> repliesForNoOne_ = 0;
    std::atomic<bool> takingServiceStep_ = false;  // while SendForAsker runs

protected:
    Owned<IFeatCommonObj> feature;
};

// For expected values: `EXPECT_EQ(reply, Parsed(R"({"RESP_TYPE":9})"))`. Throws for a text that is not JSON.
Json::Value Parsed(const std::string& text);

}  // namespace ostrivan::test
