// Copies of the replies' notices, in the shapes that the caller frees.
#include <algorithm>
#include <memory>

#include "common/guard.h"
#include "service/version/version_manager.h"

namespace ostrivan {
namespace {

class NoticeList final : public Implements<INoticeList> {
public:
    explicit NoticeList(const R1& reply) {
        for (const auto& notice : reply.notices) texts_.emplace_back(notice.content.c_str());
    }

    void Release() override { delete this; }
    int GetCount() override { return static_cast<int>(texts_.size()); }

    bool GetNotice(char** out, unsigned index) override {
        if (index >= texts_.size()) return false;
        *out = texts_[index].empty() ? nullptr : texts_[index].data();
        return true;
    }

private:
    std::vector<std::string> texts_;
};

template <class Entry, class Copy>
auto NewArray(const std::vector<Entry>& entries, Copy copy) {
    auto array = std::make_unique<std::invoke_result_t<Copy, const Entry&>[]>(entries.size());
    std::ranges::transform(entries, array.get(), copy);
    return array.release();
}

char* CopyOf(const std::string& text) {
    char* copy = new char[text.size() + 1]();
    std::ranges::copy(text, copy);
    return copy;
}

int CopyOf(int32_t number) {
    return number;
}

// One field of every notice.
template <class Field>
auto Column(const std::vector<SystemNotice>& notices, Field SystemNotice::*field) {
    return NewArray(notices, [&](const SystemNotice& notice) { return CopyOf(notice.*field); });
}

template <class Field>
auto Column(const std::vector<DriveEntry>& drives, Field SystemNotice::*field) {
    return NewArray(drives, [&](const DriveEntry& drive) { return Column(drive.notices, field); });
}

template <class Entry, class Field>
auto HandOut(const LogSite& site, const std::vector<Entry>& entries, Field SystemNotice::*field) {
    return Guard(site, nullptr, [&] { return Column(entries, field); });
}

}  // namespace

INoticeList* VersionManager::GetNoticeList(INoticeList** out) {
    return *out = Guard(LOG_SITE, nullptr, [&] { return new NoticeList(r1_); });
}

void VersionManager::GetSystemNoticeFeedbacks(char*** out) {
    *out = HandOut(LOG_SITE, r2_.systemNotices, &SystemNotice::feedback);
}

void VersionManager::GetSystemNoticeItems(char*** out) {
    *out = HandOut(LOG_SITE, r2_.systemNotices, &SystemNotice::item);
}

void VersionManager::GetSystemNoticeChecks(char*** out) {
    *out = HandOut(LOG_SITE, r2_.systemNotices, &SystemNotice::check);
}

void VersionManager::GetSystemNoticeLevels(int** out) {
    *out = HandOut(LOG_SITE, r2_.systemNotices, &SystemNotice::level);
}

void VersionManager::GetSSDNoticeFeedbacks(char**** out) {
    *out = HandOut(LOG_SITE, r2_.drives, &SystemNotice::feedback);
}

void VersionManager::GetSSDNoticeItems(char**** out) {
    *out = HandOut(LOG_SITE, r2_.drives, &SystemNotice::item);
}

void VersionManager::GetSSDNoticeChecks(char**** out) {
    *out = HandOut(LOG_SITE, r2_.drives, &SystemNotice::check);
}

void VersionManager::GetSSDNoticeLevels(int*** out) {
    *out = HandOut(LOG_SITE, r2_.drives, &SystemNotice::level);
}

}  // namespace ostrivan
