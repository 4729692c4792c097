// Everything that can go wrong during one operation, worked out from a run in which nothing did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/system/faults/scene.h"

namespace ostrivan::test {

struct Mishap {
    std::string what;
    // Sets the mishap up. What it returns tells later whether it has struck.
    std::function<std::function<bool()>(Scene&)> arm;
    std::optional<sim::Opcode> rejects;
};

// Watches the drive under test and the diskpart runs, from its construction on.
class Rehearsal {
public:
    explicit Rehearsal(Scene& scene);
    ~Rehearsal();

    // Each request fails, loses its answer or finds the drive gone; each command inside one, at whatever layer, is
    // rejected; each opening is refused; and each run of diskpart goes wrong in the same ways. Failures and rejections
    // come once, and again for good, which is what reaches the end of a retry or a fall-back.
    std::vector<Mishap> Mishaps() const;

private:
    Scene& scene_;
    const int openingsBefore_;
    const size_t launchesBefore_;
    std::vector<sim::Opcode> commands_;
};

}  // namespace ostrivan::test
