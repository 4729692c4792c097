// A test's way to tell the stand-in of diskspd.exe what to do, and to see what it was asked.
#pragma once

#include <string>
#include <vector>

#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"

namespace ostrivan::standins {

// Holds for the programs that this process starts while the object lives.
class DiskSpdScript {
public:
    DiskSpdScript() { Set("100 7"); }
    DiskSpdScript(const DiskSpdScript&) = delete;
    ~DiskSpdScript() {
        SetEnvironmentVariableW(L"OSTRIVAN_DISKSPD_RECORD", nullptr);
        SetEnvironmentVariableW(L"OSTRIVAN_DISKSPD_SCRIPT", nullptr);
        RemoveFile(record_);
    }

    // Forgets the runs so far. diskspd.cpp explains the steps.
    void Set(const std::string& steps) {
        RemoveFile(record_);
        SetEnvironmentVariableW(L"OSTRIVAN_DISKSPD_RECORD", record_.c_str());
        SetEnvironmentVariableA("OSTRIVAN_DISKSPD_SCRIPT", steps.c_str());
    }

    // For each run its options and the test file's size.
    std::vector<std::string> Runs() const {
        std::vector<std::string> lines = Split(ReadTextFile(record_).value_or(""), '\n');
        lines.pop_back();
        return lines;
    }

private:
    const std::wstring record_ = InModuleFolder(L"diskspd_runs.txt");
};

}  // namespace ostrivan::standins
