#include "features/over_provisioning/manager/diskpart_output.h"

#include <initializer_list>
#include <stdexcept>
#include <utility>

#include "common/text.h"
#include "platform/code_page.h"

namespace ostrivan::over_provisioning {
namespace {

constexpr size_t kNowhere = std::string_view::npos;
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

constexpr int64_t kMegabytesPerGigabyte = 1 << 10;
constexpr int64_t kMegabytesPerTerabyte = 1 << 20;

// The banner names diskpart, and has a colon in front of the computer's name.
constexpr size_t kBehindBannerName = 50;
constexpr size_t kBehindBannerColon = 120;

constexpr std::wstring_view kJapaneseAsFollows = L"おりです。";  // stands where the other languages have a colon
constexpr std::wstring_view kKoreanAccessDenied = L"액세스가 거부되었습니다";

// The place of the first of `markers` that occurs at all.
size_t FindAny(std::string_view text, size_t from, std::initializer_list<std::string_view> markers) {
    for (const std::string_view marker : markers) {
        if (const size_t place = text.find(marker, from); place != kNowhere) return place;
    }
    return kNowhere;
}

// Some languages group the digits with blanks.
int32_t LeadingNumber(std::string text) {
    std::erase_if(text, [](char c) { return kWhiteSpace.find(c) != kNowhere; });
    return std::stoi(text);
}

std::string Normalised(std::string output) {
    output.erase(output.find_last_not_of(' ') + 1);
    const unsigned codePage = platform::GetPlatformAnsiCodePage();
    std::wstring text = CodePageToWide(codePage, output);
    if (const size_t place = text.find(kJapaneseAsFollows); place != kNowhere) {
        text[place + kJapaneseAsFollows.size() - 1] = L':';
    }
    return WideToCodePage(codePage, text);
}

}  // namespace

std::string WithoutTrailingSpace(std::string text) {
    return text.erase(text.find_last_not_of(kWhiteSpace) + 1);
}

// A shrink that worked ends with its figure.
Verdict JudgeShrink(std::string_view output) {
    size_t marker = FindAny(output, kBehindBannerName, {"DiskPart", "Diskpart"});
    if (marker == kNowhere) marker = output.find(':');
    if (marker == kNowhere) return Verdict::kUndecided;
    if (marker == 0) return Verdict::kFailure;
    return marker == 1 || !output.ends_with('.') ? Verdict::kSuccess : Verdict::kFailure;
}

// The Korean refusal names diskpart too.
Verdict JudgeExtend(std::string_view output) {
    const size_t marker = FindAny(output, kBehindBannerName, {"DiskPart", "Diskpart", "Estensione", "erfolgreich"});
    const std::string accessDenied = WideToCodePage(platform::GetPlatformAnsiCodePage(), kKoreanAccessDenied);
    if (marker != kNowhere && !Contains(output, accessDenied)) return Verdict::kSuccess;
    return output.size() >= 2 && output.ends_with('.') ? Verdict::kFailure : Verdict::kUndecided;
}

ShrinkQueryAnswer::ShrinkQueryAnswer(std::string output)
    : text_(Normalised(std::move(output))), colon_(text_.rfind(':')) {}

bool ShrinkQueryAnswer::IsComplete() const {
    return colon_ != kNowhere && colon_ >= kBehindBannerColon;
}

bool ShrinkQueryAnswer::AsksForChkdsk() const {
    const size_t place = text_.find("Chkdsk");
    return place != kNowhere && place > 0;
}

ShrinkQueryAnswer::Figure ShrinkQueryAnswer::Reclaimable() const {
    const std::string figure = text_.substr(colon_ + 1);

    // A large figure is repeated in megabytes, "40 GB (41000 MB)", so the largest unit is looked for first.
    const std::pair<size_t, int64_t> largeUnits[] = {
        {figure.find(" TB"), kMegabytesPerTerabyte},
        {FindAny(figure, 0, {" GB", " Gbytes", " G"}), kMegabytesPerGigabyte},
    };
    for (const auto& [unit, factor] : largeUnits) {
        if (unit == kNowhere) continue;
        const int64_t megabytes = LeadingNumber(figure.substr(0, unit)) * factor;
        if (!std::in_range<int32_t>(megabytes)) throw std::out_of_range("the reclaimable space is too large");
        return {Figure::kMegabytes, static_cast<int32_t>(megabytes)};
    }
    if (const size_t unit = FindAny(figure, 0, {" MB", " Mbytes", " M"}); unit != kNowhere) {
        if (const int32_t megabytes = LeadingNumber(figure.substr(0, unit))) return {Figure::kMegabytes, megabytes};
    }
    return {FindAny(figure, 0, {" K", " B", " byte"}) != kNowhere ? Figure::kBelowMegabytes : Figure::kNone};
}

}  // namespace ostrivan::over_provisioning
