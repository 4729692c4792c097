#include "tests/support/simulated_test.h"

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <stdexcept>
#include <thread>

#include "common/files.h"
#include "common/folders.h"
#include "common/handle.h"
#include "common/paths.h"
#include "common/text.h"

namespace ostrivan::test {
namespace {

std::map<std::wstring, size_t> LogSizes() {
    std::map<std::wstring, size_t> sizes;
    for (const auto& file : FindFiles(InModuleFolder(L"Log\\VOSVC_*.log"))) {
        sizes[InModuleFolder(L"Log\\") + file.cFileName] = file.nFileSizeLow;
    }
    return sizes;
}

// Cuts the padding of the fields before the text; the text itself keeps its blanks.
std::wstring WithoutPadding(const std::wstring& line) {
    constexpr int kFieldsBeforeText = 6;
    std::wstring result;
    size_t at = 0;
    for (int field = 0; field < kFieldsBeforeText; ++field) {
        const size_t end = line.find(L' ', at);
        if (end == line.npos) break;
        result += line.substr(at, end - at + 1);
        at = std::min(line.find_first_not_of(L' ', end), line.size());
    }
    return result + line.substr(at);
}

}  // namespace

LogTail::LogTail() : knownSizes_(LogSizes()) {}

std::string LogTail::Text() const {
    std::wstring added;
    for (const auto& [path, size] : LogSizes()) {
        const Bytes content = ReadWholeFile(path).value_or(Bytes());
        const auto known = knownSizes_.find(path);
        // The log starts a new file, named by the clock's seconds, once one is full, and deletes the older ones; a
        // test clock starts at the same time in each test, so the new file may take the name of one deleted since
        // this test began. One shorter than it was is such a file, new from its start.
        const bool same = known != knownSizes_.end() && known->second <= content.size();
        for (size_t at = same ? known->second : 0; at + 1 < content.size(); at += 2) {
            const wchar_t c = ByteView(content).Le16(at);
            if (c != L'\r' && c != L'\xFEFF') added += c;
        }
    }
    std::string text;
    for (const std::wstring& line : Split(added, L'\n')) {
        if (!line.empty()) text += WideToUtf8(WithoutPadding(line)) + "\n";
    }
    return text;
}

namespace {

// Where the clock of the test before stood at its end.
platform::Milliseconds lastTicks{};

}  // namespace

size_t SimulatedTest::TimesLogged(std::string_view text) const {
    const std::string log = Logged();
    size_t count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
}

SimulatedTest::SimulatedTest() {
    const platform::Milliseconds due = lastTicks + std::chrono::minutes(1);
    if (const platform::Milliseconds now = computer.clock.Ticks(); now < due) computer.clock.Advance(due - now);
}

SimulatedTest::~SimulatedTest() {
    lastTicks = std::max(lastTicks, computer.clock.Ticks());
    EXPECT_EQ(computer.OpenHandles(), 0) << "handles were left open";
}

ScratchFolder::ScratchFolder() {
    static std::atomic<int> count;
    path_ = L"C:\\Scratch\\" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count);
    if (!CreateFolders(path_)) throw std::runtime_error("cannot create a scratch folder");
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
}

bool Eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(2);
    }
    return true;
}

bool ComesBackSoon(const std::function<void()>& call, const std::function<void()>& release,
                   std::chrono::seconds limit) {
    std::atomic<bool> back = false;
    const std::jthread thread([&] {
        call();
        back = true;
    });
    const bool soon = Eventually([&] { return back.load(); }, limit);
    while (!back) {
        release();
        Sleep(50);
    }
    return soon;
}

bool ProgramRuns(std::wstring_view fileName, bool end) {
    bool running = false;
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    PROCESSENTRY32W entry{.dwSize = sizeof entry};
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        if (ToLower(entry.szExeFile) != ToLower(std::wstring(fileName))) continue;
        running = true;
        if (end) TerminateProcess(Handle(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID)).get(), 1);
    }
    return running;
}

Bytes RandomBytes(size_t count, uint32_t seed) {
    Bytes bytes(count);
    std::ranges::generate(bytes, std::minstd_rand(seed));
    return bytes;
}

void PutFile(const std::wstring& path, ByteView content) {
    CreateFolders(FolderOf(path));
    RemoveFile(path);  // the files beside a test are hard links into the build, which must not be written through
    const Handle file = OpenFileForMode(path, kWriteAnew);
    if (!file || !WriteAll(file.get(), content)) throw std::runtime_error("cannot write " + WideToUtf8(path));
}

void PutFile(const std::wstring& path, std::string_view content) {
    PutFile(path, ByteView::Of(content));
}

}  // namespace ostrivan::test
