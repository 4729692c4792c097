// Takes the clean-up helper's place and misbehaves as helper_script.txt says, a step a line.
#include <sstream>

#include "common/files.h"
#include "common/folders.h"
#include "common/process.h"
#include "common/text.h"

using namespace ostrivan;

namespace {

void StartProgram(const std::string& name) {
    StartProcess(InModuleFolder(Utf8ToWide(name)).c_str(), L"", /*flags*/ 0);
}

}  // namespace

int main() {
    // A missing script counts as an empty one: the helper ends at once.
    std::istringstream script(ReadTextFile(InModuleFolder(L"helper_script.txt")).value_or(""));
    Handle pipe;
    // The first word is the step and the rest of the line, with its leading blank, the argument.
    // Unknown steps are passed over.
    for (std::string step, argument; script >> step && std::getline(script, argument);) {
        if (step == "connect") {
            pipe = OpenFileForMode(L"\\\\.\\pipe\\ostrivanzammetuppipe",
                                   {FileAccess::kAll, FileDisposition::kOpenExisting});
        } else if (step == "read") {  // that many frames
            Bytes frames(1024 * std::stoi(argument));
            // A pipe may give fewer bytes than asked for, so this reads on until all frames are
            // in. A failed read, as when the other end closes, ends the helper with 1.
            for (DWORD done = 0, count = 0; done < frames.size(); done += count) {
                if (!ReadFile(pipe.get(), &frames[done], frames.size() - done, &count, nullptr)) return 1;
            }
        } else if (step == "write") {  // these bytes
            WriteAll(pipe.get(), FromHex(argument));
        } else if (step == "start") {
            StartProgram(Trim(argument));
        } else if (step == "hang") {
            // Keeps the process and its end of the pipe open until something ends it.
            Sleep(INFINITE);
        }
    }
}
