// Stands in for the disk benchmark program: `diskspd.exe <options> <test file>`. It measures nothing, and prints the
// megabytes and the operations a second that it is told to.
//
// OSTRIVAN_DISKSPD_RECORD names a file that gains a line for each run: the options, then the test file's size.
// OSTRIVAN_DISKSPD_SCRIPT says what to do, by default "500 90000": a text to print, "exit <code>" or "hang". Several
// steps, separated by ";", are taken in turn, counted by the record's lines; the last one is repeated.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "common/files.h"
#include "common/text.h"

namespace ostrivan {
namespace {

// The number of runs before this one.
size_t Record(const std::string& line) {
    const char* path = std::getenv("OSTRIVAN_DISKSPD_RECORD");
    if (!path) return 0;
    const size_t earlierRuns = std::ranges::count(ReadTextFile(AnsiToWide(path)).value_or(""), '\n');
    std::ofstream(path, std::ios::app | std::ios::binary) << line << '\n';
    return earlierRuns;
}

std::string StepOf(size_t run) {
    const char* script = std::getenv("OSTRIVAN_DISKSPD_SCRIPT");
    const std::vector<std::string> steps = Split(script ? script : "500 90000", ';');
    return steps[std::min(run, steps.size() - 1)];
}

}  // namespace
}  // namespace ostrivan

int main(int argc, char** argv) {
    using namespace ostrivan;
    const Handle testFile = OpenFileForMode(AnsiToWide(argv[argc - 1]), kReadExisting);
    if (!testFile) return EXIT_FAILURE;

    std::string line;
    for (int i = 1; i < argc - 1; ++i) line += std::string(argv[i]) + ' ';
    const std::string step = StepOf(Record(line + std::to_string(FileSize(testFile.get()).value_or(0))));

    constexpr std::string_view kExit = "exit ";
    if (step.starts_with(kExit)) return std::stoi(step.substr(kExit.size()));
    if (step == "hang") Sleep(INFINITE);
    std::cout << step << '\n';
}
