#include "common/access_list.h"

#include <string>

#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

// A SID's text is its user's; one that is no SID is no user, and is never converted when no SID can be that long (the
// conversion faults on some texts of thousands of characters).
TEST(UserOfSid, IsTheUserOfASidsTextAndNoUserOfAnyOtherText) {
    // As many sub-authorities as a SID may have, each of the largest value.
    std::wstring longest = L"S-1-5";
    for (int i = 0; i < 15; ++i) longest += L"-4294967295";
    for (const std::wstring& sid : {std::wstring(L"S-1-5-21-7000-1001"), longest}) {
        const UserKey user = UserOfSid(sid.c_str());
        EXPECT_TRUE(user.IsKnown()) << sid.size() << " characters";
        EXPECT_EQ(SidText(user.Sid()), sid);
    }

    std::wstring sixteen = L"S-1-5";
    for (int i = 0; i < 16; ++i) sixteen += L"-1";
    const std::wstring noUsers[] = {L"",
                                    L"S-1-0xFFFFFFFFFFFF" + longest.substr(5) + L"55",
                                    L"S-1-5-21-7000-1001" + std::wstring(167, L' '),
                                    std::wstring(10000, L'7'),
                                    L"S-1-5-21-" + std::wstring(10000, L'7'),
                                    sixteen};
    for (const std::wstring& text : noUsers) EXPECT_FALSE(UserOfSid(text.c_str()).IsKnown()) << text.size();
    EXPECT_FALSE(UserOfSid(nullptr).IsKnown());
}

// The key of a process's user is the SID of its token, as its text says.
TEST(ProcessUser, IsTheSidOfTheProcesssToken) {
    const UserKey user = ProcessUser(GetCurrentProcessId());
    ASSERT_TRUE(user.IsKnown());
    EXPECT_EQ(SidText(user.Sid()), ProcessUserSid(GetCurrentProcessId()));
    EXPECT_FALSE(ProcessUser(0).IsKnown());
}

}  // namespace
}  // namespace ostrivan
