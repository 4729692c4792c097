/*
 * Runs Node.js as a child process and talks JSON with it over two pipes. Call writes a method with
 * its arguments and waits for the outcome, while a listener thread reads the lines that come back
 * and sorts them: outcomes into one inbox, messages into one inbox for each sender. Outcomes are
 * matched to calls by their order alone, so calls must come one at a time.
 */
#include "tests/system/journey/user_interface.h"

#include <stdexcept>

#include "common/files.h"
#include "common/folders.h"
#include "common/json.h"
#include "common/text.h"

namespace ostrivan::test {
namespace {

constexpr DWORD kExitLimitMs = 120'000;

void Check(bool succeeded, const char* what) {
    if (!succeeded) throw std::runtime_error(Format("cannot %s, error %lu", what, GetLastError()));
}

struct Pipe {
    Pipe() {
        HANDLE readEnd = nullptr;
        HANDLE writeEnd = nullptr;
        Check(CreatePipe(&readEnd, &writeEnd, nullptr, 0), "make a pipe");
        reading.reset(readEnd);
        writing.reset(writeEnd);
    }

    Handle reading;
    Handle writing;
};

// Used only for the ends that the child needs. If it also inherited the writing end of its own
// input, that pipe would stay open and Close could not make it end.
HANDLE Inheritable(HANDLE handle) {
    Check(SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT), "pass on a handle");
    return handle;
}

// The service tells by this name whether the user interface is running.
std::wstring InstallNode() {
    const std::wstring program = InModuleFolder(L"journey\\VelmoraOstrivan.exe");
    // A link left by an earlier run is used again.
    Check(PathExists(program) || CreateHardLinkW(program.c_str(), InModuleFolder(L"node.exe").c_str(), nullptr),
          "install Node.js");
    return program;
}

}  // namespace

UserInterface::UserInterface() {
    Pipe input;
    Pipe output;
    STARTUPINFOW startup{.cb = sizeof startup,
                         .dwFlags = STARTF_USESTDHANDLES,
                         .hStdInput = Inheritable(input.reading.get()),
                         .hStdOutput = Inheritable(output.writing.get()),
                         .hStdError = Inheritable(GetStdHandle(STD_ERROR_HANDLE))};
    // An array and not a literal, because CreateProcessW may write to it.
    wchar_t commandLine[] = L"node journey\\user_interface.js";
    PROCESS_INFORMATION started{};
    Check(CreateProcessW(InstallNode().c_str(), commandLine, nullptr, nullptr, /*inherit*/ TRUE, 0, nullptr,
                         GetModuleFolder(), &startup, &started),
          "start Node.js");
    const Handle thread(started.hThread);
    process_.reset(started.hProcess);
    // Only these two ends are kept. The child's ends close with the local pipes, so that reading
    // fails once the child is gone and the listener can finish.
    input_ = std::move(input.writing);
    output_ = std::move(output.reading);
    listener_ = std::jthread([this] { Listen(); });
}

std::string UserInterface::Call(const std::string& method, const std::string& values) {
    Json::Value call;
    call["method"] = method;
    call["values"] = Parsed("[" + values + "]");
    Check(WriteAll(input_.get(), ByteView::Of(WriteJson(call))), "reach Node.js");
    return outcomes_.NextText();
}

void UserInterface::Do(const std::string& method, const std::string& values) {
    const std::string outcome = Call(method, values);
    if (outcome != "SUCCESS") throw std::runtime_error(method + " was answered with " + outcome);
}

void UserInterface::Push(const features::Feature& feature, const std::string& request) {
    Do("pushMessage", WriteJson(feature.guid) + "," + WriteJson(request));
}

Json::Value UserInterface::Ask(const features::Feature& feature, const std::string& request) {
    Push(feature, request);
    return From(feature).Next();
}

Json::Value UserInterface::Ask(const features::Feature& feature, const std::string& request, int replyType) {
    Push(feature, request);
    return From(feature).Await("RESP_TYPE", replyType);
}

Json::Value UserInterface::AwaitEvent(const std::string& name) {
    for (;;) {
        const Json::Value event = InboxOf(kServiceSenderId).Next();
        if (event["cmd"] == name) return event;
    }
}

DWORD UserInterface::Close() {
    input_.reset();
    // Closing the input was the request to end. A program that has not ended after two minutes is
    // killed, and ERROR_TIMEOUT becomes its exit code.
    if (WaitForSingleObject(process_.get(), kExitLimitMs) != WAIT_OBJECT_0)
        TerminateProcess(process_.get(), ERROR_TIMEOUT);
    DWORD exitCode = STILL_ACTIVE;
    GetExitCodeProcess(process_.get(), &exitCode);
    return exitCode;
}

Inbox& UserInterface::InboxOf(const std::string& guid) {
    // The lock covers only the lookup. A map's entries stay where they are when others are added,
    // so a caller can wait on its inbox while the listener delivers.
    const std::lock_guard lock(mutex_);
    return messages_[guid];
}

void UserInterface::Listen() {
    std::string pending;
    char piece[4096];
    // A line may be megabytes long: only what has just come is searched for its end.
    for (DWORD count = 0; ReadFile(output_.get(), piece, sizeof piece, &count, nullptr);) {
        size_t start = 0;
        // With "ab" left over and "c\nde" just read, the search starts at 2 and finds the end at
        // 3. "abc" is delivered and "de" waits for the next piece.
        size_t end = pending.size();
        pending.append(piece, count);
        while ((end = pending.find('\n', end)) != std::string::npos) {
            Deliver(Parsed(pending.substr(start, end - start)));
            start = ++end;
        }
        pending.erase(0, start);
    }
}

void UserInterface::Deliver(const Json::Value& record) {
    if (record.isMember("outcome")) return outcomes_.Put(record["outcome"].asString());
    InboxOf(record["GUID"].asString()).Put(record["msg"].asString());
}

}  // namespace ostrivan::test
