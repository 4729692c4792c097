// This test program replaces operator new and delete, so that a test can watch what is given back and refuse memory.
// Each of these takes effect while it lives, and only one of each kind may live at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace ostrivan::allocations {

// Counts the blocks that are given back while they still hold the text.
class FreedCopies {
public:
    explicit FreedCopies(std::string_view text);
    FreedCopies(const FreedCopies&) = delete;
    FreedCopies& operator=(const FreedCopies&) = delete;
    ~FreedCopies();

    int Count() const;
};

// Refuses, with std::bad_alloc, every request for more than the limit.
class SizeLimit {
public:
    explicit SizeLimit(size_t bytes);
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;
    ~SizeLimit();
};

// Refuses, with std::bad_alloc, the request of the given number, counting from 1, and no other.
class OneRefusal {
public:
    explicit OneRefusal(size_t number);
    OneRefusal(const OneRefusal&) = delete;
    OneRefusal& operator=(const OneRefusal&) = delete;
    ~OneRefusal();

    size_t Requests() const;
};

}  // namespace ostrivan::allocations
