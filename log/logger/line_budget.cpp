#include "log/logger/line_budget.h"

namespace ostrivan::logger {
namespace {

using std::chrono::milliseconds;

// How often the rooms whose minute has passed are looked for, at most.
constexpr milliseconds kRenewEvery{1000};

}  // namespace

PendingLine LineBudget::CountOf(Room& room) {
    // The last one held back is written in its place, with the count of those before it.
    PendingLine count = std::move(room.lastHeldBack);
    count.asker = room.asker;
    if (room.heldBack > 1) {
        count.text += L" (and " + std::to_wstring(room.heldBack - 1) + L" more over the budget since the last)";
    }
    return count;
}

bool LineBudget::Passed(const Room& room, milliseconds now) const {
    // A clock that starts again ends the minute too.
    return now < room.started || now - room.started >= kInterval;
}

void LineBudget::Renew(milliseconds now, std::vector<PendingLine>& counts, bool all) {
    lastRenewed_ = now;
    for (auto entry = rooms_.begin(); entry != rooms_.end();) {
        Room& room = entry->second;
        if (!all && !Passed(room, now)) {
            ++entry;
            continue;
        }
        if (room.heldBack == 0 || all) {
            if (room.heldBack > 0) counts.push_back(CountOf(room));
            entry = rooms_.erase(entry);
            continue;
        }
        // The count opens the room's new minute.
        counts.push_back(CountOf(room));
        room = Room{.asker = room.asker, .started = now};
        ++entry;
    }
}

LineBudget::Room* LineBudget::RoomFor(const LogAsker& asker, milliseconds now, std::vector<PendingLine>& counts) {
    const LogRoom name = RoomIn(rooms_, asker, [&] { Renew(now, counts, false); });
    if (name.IsService()) return nullptr;
    const auto [room, isNew] = rooms_.try_emplace(name);
    if (isNew) room->second = Room{.asker = name == LogRoom::Unknown() ? LogAsker::OfUnknown() : asker, .started = now};
    return &room->second;
}

bool LineBudget::Admit(const LogAsker& asker, uint64_t bytes, milliseconds now, std::vector<PendingLine>& counts) {
    if (now < lastRenewed_ || now - lastRenewed_ >= kRenewEvery) Renew(now, counts, false);
    if (asker.kind == LogAsker::Kind::kService) return true;
    Room* room = RoomFor(asker, now, counts);
    if (Passed(*room, now)) {
        Renew(now, counts, false);
        room = RoomFor(asker, now, counts);
    }
    if (room->bytes + bytes > kBytesAMinute || room->lines >= kLinesAMinute) return false;
    room->bytes += bytes;
    ++room->lines;
    return true;
}

void LineBudget::HoldBack(PendingLine line, milliseconds now) {
    std::vector<PendingLine> none;  // Admit has just found the room, with its counts
    Room* room = RoomFor(line.asker, now, none);
    if (!room) return;
    ++room->heldBack;
    if (line.text.size() > kLongestKept) line.text.resize(kLongestKept);
    room->lastHeldBack = std::move(line);
}

void LineBudget::Charge(const LogAsker& asker, uint64_t bytes, milliseconds now) {
    std::vector<PendingLine> none;  // a count's room is there: its renewal made the count
    if (Room* room = RoomFor(asker, now, none)) {
        room->bytes += bytes;
        ++room->lines;
    }
}

std::vector<PendingLine> LineBudget::Due(milliseconds now, bool all) {
    std::vector<PendingLine> counts;
    if (all || now < lastRenewed_ || now - lastRenewed_ >= kRenewEvery) Renew(now, counts, all);
    return counts;
}

}  // namespace ostrivan::logger
