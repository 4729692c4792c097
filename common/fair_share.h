// What the service holds for its clients, shared fairly between their users: each user may hold only so much, all of
// them together only so much, and what waits is served one user at a time, in turn. So a user who floods the service
// fills only their own share, and another user's request waits behind at most one of each other user's.
//
// The key is whatever stands for a user (RequestContext::Share()). Neither class locks: their owner does.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>

namespace ostrivan {

// How much one key may hold, and how much all keys together.
struct ShareBounds {
    size_t ofOne;
    size_t inAll;
};

// Counts what each key holds, within its bounds.
template <class Key>
class ShareLimit {
public:
    explicit constexpr ShareLimit(ShareBounds bounds) : bounds_(bounds) {}

    // Counts one more for that key; false, counting nothing, where the key or all hold as much as they may.
    bool TryTake(const Key& key) {
        if (total_ >= bounds_.inAll || Of(key) >= bounds_.ofOne) return false;
        ++held_[key];
        ++total_;
        return true;
    }
    // One that TryTake counted is given back.
    void Give(const Key& key) {
        const auto held = held_.find(key);
        if (held == held_.end()) return;
        --total_;
        if (--held->second == 0) held_.erase(held);
    }

    size_t Of(const Key& key) const {
        const auto held = held_.find(key);
        return held == held_.end() ? 0 : held->second;
    }
    size_t Total() const { return total_; }
    const ShareBounds& Bounds() const { return bounds_; }
    void Clear() {
        held_.clear();
        total_ = 0;
    }

private:
    ShareBounds bounds_;
    std::map<Key, size_t> held_;
    size_t total_ = 0;
};

// Items in the order of their keys' turns: each key's own in the order in which they came, and the keys in turn. A key
// that has had its turn waits behind those that came meanwhile, so a newcomer waits behind at most one item of each
// other key: the one whose item was taken last, and those ahead of it in the turn.
template <class Key, class Item>
class FairQueue {
public:
    void Push(const Key& key, Item item) {
        std::deque<Item>& share = shares_[key];
        // The key that was served last takes its place again at the next Take, behind those that came meanwhile.
        if (share.empty() && key != lastServed_) turns_.push_back(key);
        share.push_back(std::move(item));
    }

    // The first item of the key whose turn it is; none where nothing waits.
    std::optional<Item> Take() {
        if (lastServed_ && shares_.contains(*lastServed_)) turns_.push_back(*lastServed_);
        lastServed_.reset();
        if (turns_.empty()) return std::nullopt;
        const Key key = turns_.front();
        turns_.pop_front();
        const auto share = shares_.find(key);
        Item item = std::move(share->second.front());
        share->second.pop_front();
        if (share->second.empty()) shares_.erase(share);
        lastServed_ = key;
        return item;
    }

    bool Empty() const { return shares_.empty(); }

    // The last of that key's items for which `matches` holds, or null.
    template <class Matches>
    Item* LastOf(const Key& key, Matches matches) {
        const auto share = shares_.find(key);
        if (share == shares_.end()) return nullptr;
        for (auto item = share->second.rbegin(); item != share->second.rend(); ++item) {
            if (matches(*item)) return &*item;
        }
        return nullptr;
    }

    // Calls `visit` with each key and item, and empties the queue. The turns start afresh.
    template <class Visit>
    void TakeAll(Visit visit) {
        for (auto& [key, share] : shares_) {
            for (Item& item : share) visit(key, std::move(item));
        }
        shares_.clear();
        turns_.clear();
        lastServed_.reset();
    }

private:
    std::map<Key, std::deque<Item>> shares_;  // only keys with items
    std::deque<Key> turns_;                   // keys with items, but the last served, in the order of their turns
    std::optional<Key> lastServed_;
};

}  // namespace ostrivan
