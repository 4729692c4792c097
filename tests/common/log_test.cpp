/*
 * Checks what a log statement works out by itself, what it leaves untouched, and how Guard words
 * the exceptions it catches. The tests log through the macros and then search the collected text,
 * so the exact wording and the line ends count. Reader exists to give a statement a class, a
 * method and a tag to find.
 */
#include "common/guard.h"
#include "common/json.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

// A template on purpose of the check: the name logged must be Reader::Read, without the template
// arguments.
template <class Value>
struct Reader {
    static constexpr const wchar_t* kLogTag = L"OwnTag";

    const std::vector<Value>* Read(int) const {
        // The statement sits in a lambda, yet must be logged under the method around it. The byte
        // comes out as 65 and not as the letter A, and the narrow text is taken as UTF-8.
        [] { LOG_ERROR(L"byte " << uint8_t{65} << ", text " << std::string("é") << L", 0x" << std::hex << 255); }();
        return nullptr;
    }
};

using LogStatement = test::SimulatedTest;

TEST_F(LogStatement, NamesClassMethodAndTagByItself) {
    Reader<std::pair<int, int>>().Read(0);
    LOG_AT(LOG_SITE_AS("Other::Name"), kLogInfo, L"x");
    EXPECT_THAT(Logged(), ContainsRegex(R"(ERROR OwnTag Reader::Read \d+ byte 65, text é, 0xff)"));
    EXPECT_THAT(Logged(), ContainsRegex(R"(INFO common_test Other::Name \d+ x)"));
}

TEST_F(LogStatement, NeitherThrowsNorChangesTheLastError) {
    SetLastError(1234);
    // The message reads the last error while it is being built, so the statement must not have
    // changed it before that point, nor by the time it has finished.
    LOG_ERROR("err: " << GetLastError());
    EXPECT_EQ(GetLastError(), 1234u);
    // at(1) on an empty string throws while the message is being put together; the exception must
    // end inside the statement.
    EXPECT_NO_THROW(LOG_ERROR(std::string().at(1)));
    EXPECT_THAT(Logged(), HasSubstr("err: 1234\n"));
}

TEST_F(LogStatement, TheGuardWordsEachKindOfException) {
    EXPECT_EQ(Guard(LOG_SITE, 2, [] { return 1; }), 1);
    // Asking a text for an integer makes jsoncpp throw, so Guard returns its second argument, 2.
    EXPECT_EQ(Guard(
                  LOG_SITE, 2, [] { return Json::Value("x").asInt(); }, kUnexpectedJson),
              2);
    EXPECT_FALSE(Guard(
        LOG_SITE, [] { throw std::runtime_error("a"); }, kUnexpectedJson));
    // The same kind of exception as above, but the last argument chooses another wording for it.
    EXPECT_FALSE(Guard(
        LOG_SITE, [] { throw std::runtime_error("b"); }, kBracketed));
    EXPECT_THAT(Logged(), HasSubstr(" Unexpected JSON exception\n"));
    EXPECT_THAT(Logged(), HasSubstr(" Unexpected std exception, what: a\n"));
    EXPECT_THAT(Logged(), HasSubstr(" std::exception [b]\n"));
}

}  // namespace
}  // namespace ostrivan
