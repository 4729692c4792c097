// What the tests of the log's counts and budgets share: users by their SIDs, and the lines written.
#pragma once

#include <windows.h>

#include <sddl.h>

#include <string>
#include <string_view>

#include "common/text.h"
#include "interfaces/feature/request_context.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

inline UserKey UserOfSid(const wchar_t* sid) {
    PSID binary = nullptr;
    EXPECT_TRUE(ConvertStringSidToSidW(sid, &binary));
    const UserKey key = UserKey::Of(binary, GetLengthSid(binary));
    LocalFree(binary);
    return key;
}

class CountedLog : public SimulatedTest {
protected:
    // The lines written that contain `text`, or that end in it where `exactly`.
    size_t Lines(std::string_view text, bool exactly = false) const {
        size_t count = 0;
        for (const std::string& line : Split(Logged(), '\n')) {
            const size_t at = line.find(text);
            if (at != std::string::npos && (!exactly || at + text.size() == line.size())) ++count;
        }
        return count;
    }
};

}  // namespace ostrivan::test
