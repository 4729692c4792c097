// The base of every test fixture: a fresh simulated computer, and the log lines written during the test.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <gmock/gmock.h>

#include "sim/computer.h"

namespace ostrivan::test {

// What the service's log files gain from now on.
class LogTail {
public:
    LogTail();

    // UTF-8, a line feed after each line, with the padding between the fields cut to one blank:
    // "<time> ERROR KivM KivManager::Scan 42 text".
    std::string Text() const;

private:
    std::map<std::wstring, size_t> knownSizes_;
};

class SimulatedTest : public testing::Test {
protected:
    // Puts the clock a minute past where the test before left its own, so that each test begins with the log's budgets
    // and repeat counts whole, whatever the tests before it logged: each computer's clock starts at the real time.
    SimulatedTest();
    // Runs after a derived fixture's members are gone, so their handles do not count as leaks.
    ~SimulatedTest() override;

    std::string Logged() const { return log_.Text(); }
    // How often `text` was logged during the test.
    size_t TimesLogged(std::string_view text) const;

    sim::Computer computer;

private:
    LogTail log_;
};

// A new empty folder on the prefix's own drive, removed with its content at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ~ScratchFolder();

    const std::wstring& Path() const { return path_; }
    std::wstring operator/(std::wstring_view name) const { return std::wstring(path_).append(L"\\").append(name); }

private:
    std::wstring path_;
};

// Polls in real time. The limit only ends a test that has failed, so it is generous.
[[nodiscard]] bool Eventually(const std::function<bool()>& condition,
                              std::chrono::seconds limit = std::chrono::seconds(60));

// Makes the call on a thread of its own, and tells whether it came back within the limit. A call that did not is one
// that waits for what the test holds up: `release` is then made, again and again, until it comes back.
[[nodiscard]] bool ComesBackSoon(const std::function<void()>& call, const std::function<void()>& release,
                                 std::chrono::seconds limit = std::chrono::seconds(10));

// Whether a process of this file name, such as "diskspd.exe", runs. Ends them too, when told to.
bool ProgramRuns(std::wstring_view fileName, bool end = false);

// The same bytes for the same seed.
Bytes RandomBytes(size_t count, uint32_t seed = 1);

// Creates the file's folder too; throws on failure.
void PutFile(const std::wstring& path, ByteView content);
void PutFile(const std::wstring& path, std::string_view content);

}  // namespace ostrivan::test
