// A value with a mutex of its own, reachable only while that mutex is held.
#pragma once

#include <mutex>

namespace ostrivan {

template <typename T>
class Guarded {
public:
    class Access {
    public:
        Access(std::mutex& mutex, T& value) : lock_(mutex), value_(value) {}
        T& operator*() const { return value_; }
        T* operator->() const { return &value_; }

    private:
        std::scoped_lock<std::mutex> lock_;
        T& value_;
    };

    [[nodiscard]] Access Lock() { return {mutex_, value_}; }
    T Copy() { return *Lock(); }

private:
    std::mutex mutex_;
    T value_{};
};

}  // namespace ostrivan
