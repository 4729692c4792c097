// The text of the exported report. Those who read such files rely on its layout, so its uneven indents and its
// misspelt or misplaced labels stay.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "features/compatibility/disk_survey.h"

namespace ostrivan::compatibility {

// A disk's model name and its SMART table, with tabs between the columns.
std::wstring SmartBlock(const IDIComm& disk, const ISICommon& table);
// The heading, and the sections from the computer's name to its USB controllers.
std::vector<std::wstring> SystemSections(const SysInfoRecord& system);
std::wstring DiskSection(const std::vector<SurveyedDisk>& disks);

// Builds a section line by line. Narrow texts are UTF-8.
class Section {
public:
    // Sets the number of tabs before the lines that follow.
    Section& Indent(size_t depth) {
        depth_ = depth;
        return *this;
    }

    Section& Line(std::wstring_view line) {
        text_.append(depth_, L'\t').append(line).append(L"\r\n");
        return *this;
    }
    Section& Line(std::string_view line) { return Line(Utf8ToWide(line)); }
    Section& Title(std::string_view title) { return Line(Utf8ToWide(title) + L':'); }

    Section& Field(std::string_view label, std::wstring_view value) {
        return Line(Utf8ToWide(label).append(L"\t").append(value));
    }
    Section& Field(std::string_view label, std::string_view value) { return Field(label, Utf8ToWide(value)); }
    Section& Field(std::string_view label, std::integral auto value) { return Field(label, std::to_wstring(value)); }

    Section& EmptyLines(int count) {
        for (int i = 0; i < count; ++i) text_ += L"\r\n";
        return *this;
    }

    const std::wstring& Text() const { return text_; }

private:
    std::wstring text_;
    size_t depth_ = 0;
};

}  // namespace ostrivan::compatibility
