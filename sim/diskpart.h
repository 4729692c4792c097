// The simulated computer's diskpart. The shell hands it every "cmd" line that starts diskpart; it reads the script,
// carries it out on the drives' partition tables and writes what it prints to the file that the line names.
//
// It knows "select disk", "select partition", "shrink querymax", "shrink desired=" and "extend". A volume can be shrunk
// by its free space.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/shell.h"

namespace ostrivan::sim {

class Diskpart {
public:
    static constexpr DWORD kExitRefused = 4;

    // Takes the place of a command, which is then not carried out.
    struct Mishap {
        std::string on;       // how the command begins: "shrink desired"
        std::wstring prints;  // written in the computer's code page
        Shell::Outcome outcome;
        int times = 1;
    };

    explicit Diskpart(Computer& computer) : computer_(computer) {}

    // Mishaps for the same command strike in the order of injecting.
    void Inject(Mishap mishap);

    // The scripts that it was given, byte for byte.
    std::vector<std::string> Scripts() const;
    // Only their commands that were meant to resize a partition.
    std::vector<std::string> Resizes() const;

    // Nothing for a launch of another program.
    std::optional<Shell::Outcome> Run(const Shell::Launch& launch);

private:
    Shell::Outcome RunScript(const std::string& script, std::wstring& output);
    std::optional<Mishap> TakeMishap(const std::string& command);

    Computer& computer_;
    mutable std::mutex mutex_;
    std::vector<Mishap> mishaps_;
    std::vector<std::string> scripts_;
};

Diskpart& DiskpartOf(Computer& computer);

}  // namespace ostrivan::sim
