// Reads what diskpart has printed. It speaks the language of Windows, so the rules lean on what its translations
// share: its own name, a colon in front of a figure, and a full stop at the end of a complaint.
//
// All texts are in the ANSI code page, with LF for a line break.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ostrivan::over_provisioning {

enum class Verdict { kUndecided, kSuccess, kFailure };

std::string WithoutTrailingSpace(std::string text);

// For output without trailing white space.
Verdict JudgeShrink(std::string_view output);
Verdict JudgeExtend(std::string_view output);

// The answer to "shrink querymax".
class ShrinkQueryAnswer {
public:
    explicit ShrinkQueryAnswer(std::string output);

    struct Figure {
        enum Unit { kNone, kBelowMegabytes, kMegabytes } unit;
        int32_t megabytes = 0;
    };

    const std::string& Text() const { return text_; }
    bool IsComplete() const;
    bool AsksForChkdsk() const;
    // Of a complete answer. Throws when a unit has no number in front of it, or too large a one.
    Figure Reclaimable() const;

private:
    std::string text_;
    size_t colon_;  // the last one
};

}  // namespace ostrivan::over_provisioning
