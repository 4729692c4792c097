/*
 * Carries a diskpart launch from its command line to its output file. Run takes the line apart and
 * reads the script, RunScript feeds the commands to a fresh DiskpartSession, and the collected
 * text is written at the end. Before each command an injected mishap is looked for, and one that
 * matches ends the script in the command's place. The mutex guards the mishaps and the recorded
 * scripts, and is not held while a command executes.
 */
#include "sim/diskpart.h"

#include <algorithm>
#include <regex>

#include "common/files.h"
#include "common/text.h"
#include "sim/code_page.h"
#include "sim/diskpart_session.h"
#include "sim/volumes.h"

namespace ostrivan::sim {
namespace {

constexpr DWORD kExitBadCommandLine = 1;
constexpr DWORD kExitNoScript = 3;

constexpr wchar_t kBanner[] = L"\nDiskPart version 10.0\n\nPart of the simulated operating system.\nOn computer: SIM\n";

struct CommandLine {
    std::wstring program;
    std::wstring script;
    std::wstring output;
};

// cmd removes the first and the last quotation mark of such a line; a path outside quotes ends at a blank or a "&".
std::optional<CommandLine> ParseCommandLine(const std::wstring& parameters) {
    const std::wregex form(LR"re(/c ""([^"]*)" /s "([^"]+)" >"([^"]+)"( 2>&1)?")re");
    std::wsmatch match;
    if (!std::regex_match(parameters, match, form)) return {};
    return CommandLine{match[1], match[2], match[3]};
}

// A line that lacks its line break is not read.
std::vector<std::string> Commands(const std::string& script) {
    std::vector<std::string> lines = Split(script, '\n');
    // The last piece is whatever follows the last line break, so "a\nb" leaves only "a".
    lines.pop_back();
    for (std::string& line : lines) line = Trim(line);
    return lines;
}

void WriteOutput(const std::wstring& path, const std::wstring& text, unsigned codePage) {
    // The text must come with bare line feeds, a mishap's too: "\r\n" would end up as "\r\r\n".
    const std::string bytes = WideToCodePage(codePage, std::regex_replace(text, std::wregex(L"\n"), L"\r\n"));
    if (const Handle file = OpenFileForMode(path, kWriteAnew)) WriteAll(file.get(), ByteView::Of(bytes));
}

}  // namespace

void Diskpart::Inject(Mishap mishap) {
    const std::lock_guard lock(mutex_);
    mishaps_.push_back(std::move(mishap));
}

std::vector<std::string> Diskpart::Scripts() const {
    const std::lock_guard lock(mutex_);
    return scripts_;
}

std::vector<std::string> Diskpart::Resizes() const {
    std::vector<std::string> resizes;
    for (const std::string& script : Scripts()) {
        for (const std::string& command : Commands(script)) {
            // This goes by the script's text and not by what was carried out, so refused commands
            // and those after a failure are listed too.
            if (!command.starts_with("select") && command != "shrink querymax") resizes.push_back(command);
        }
    }
    return resizes;
}

std::optional<Shell::Outcome> Diskpart::Run(const Shell::Launch& launch) {
    if (launch.file != L"cmd" || !Contains(launch.parameters, L"diskpart")) return {};

    const auto line = ParseCommandLine(launch.parameters);
    // The program must match the system directory's path exactly, letter case included. A launch
    // that fails here is not recorded in Scripts.
    if (!line || line->program != VolumesOf(computer_).systemDirectory + L"\\diskpart.exe") {
        return Shell::Outcome{.exitCode = kExitBadCommandLine};
    }
    const auto script = ReadTextFile(line->script);
    if (!script) return Shell::Outcome{.exitCode = kExitNoScript};

    std::wstring output = kBanner;
    const Shell::Outcome outcome = RunScript(*script, output);
    // With a launch error the program counts as never started, so no output file appears. A
    // refused command still leaves its output.
    if (outcome.launchError == ERROR_SUCCESS) WriteOutput(line->output, output, computer_.Component<CodePage>().ansi);
    return outcome;
}

// A script ends at the first command that fails.
Shell::Outcome Diskpart::RunScript(const std::string& script, std::wstring& output) {
    {
        // The lock must end with this block, because TakeMishap locks the same mutex, which is not
        // recursive.
        const std::lock_guard lock(mutex_);
        scripts_.push_back(script);
    }
    DiskpartSession session(computer_);
    for (const std::string& command : Commands(script)) {
        if (const auto mishap = TakeMishap(command)) {
            output += L'\n' + mishap->prints + L'\n';
            return mishap->outcome;
        }
        const DiskpartSession::Answer answer = session.Execute(command);
        output += L'\n' + Utf8ToWide(answer.text) + L'\n';
        if (!answer.done) return {.exitCode = kExitRefused};
    }
    return {};
}

std::optional<Diskpart::Mishap> Diskpart::TakeMishap(const std::string& command) {
    const std::lock_guard lock(mutex_);
    // Spent mishaps stay in the list and are skipped. Of two for "shrink" with times 2 and 1, the
    // first strikes twice, then the second once.
    const auto found = std::ranges::find_if(
        mishaps_, [&](const Mishap& mishap) { return mishap.times > 0 && command.starts_with(mishap.on); });
    if (found == mishaps_.end()) return {};
    --found->times;
    // Returned as a copy, since Inject may move the list's elements once the lock is gone.
    return *found;
}

Diskpart& DiskpartOf(Computer& computer) {
    return computer.Component<Diskpart>();
}

}  // namespace ostrivan::sim
