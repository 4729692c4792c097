#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace ostrivan {

// A value for each disk index, at first the default one. Values go in and out as copies, so a request can read them
// while a run goes on.
template <class Value>
class ByDisk {
public:
    Value Get(int32_t disk) const {
        const std::lock_guard lock(mutex_);
        const auto found = values_.find(disk);
        return found == values_.end() ? Value() : found->second;
    }

    void Set(int32_t disk, Value value) {
        const std::lock_guard lock(mutex_);
        values_[disk] = std::move(value);
    }

    void Erase(int32_t disk) {
        const std::lock_guard lock(mutex_);
        values_.erase(disk);
    }

private:
    mutable std::mutex mutex_;
    std::map<int32_t, Value> values_;
};

}  // namespace ostrivan
