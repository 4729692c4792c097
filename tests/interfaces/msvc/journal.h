// What a stand-in was asked, as one text that the test reads through an export. Calls may come from several threads.
#pragma once

#include "tests/interfaces/msvc/runtime.h"

namespace peer {

class Journal {
public:
    // Appends the parts and a ";".
    void Note(const char* first, const char* second = nullptr, const char* third = nullptr) {
        while (__atomic_exchange_n(&busy_, 1, __ATOMIC_ACQUIRE)) Sleep(0);
        Append(first);
        if (second) Append(" "), Append(second);
        if (third) Append(" "), Append(third);
        Append(";");
        __atomic_store_n(&busy_, 0, __ATOMIC_RELEASE);
    }

    const char* Text() const { return text_; }

private:
    void Append(const char* part) {
        for (; part && *part && length_ + 1 < sizeof text_; ++part) text_[length_++] = *part;
        text_[length_] = 0;
    }

    char text_[4096] = {};
    unsigned length_ = 0;
    long busy_ = 0;
};

}  // namespace peer
