/*
 * Reads the encrypted model list while memory is short: once with a large comment and a cap on
 * each request, and then with one request after another refused. The second test first counts the
 * requests of an undisturbed reading and then repeats it once per request.
 */
#include <sanitizer/lsan_interface.h>

#include "linux/exceptions.h"
#include "linux/model_list/seml_mgr.h"
#include "tests/linux/memory/allocations.h"
#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;

using ModelListMemory = ToolFixture;

TEST_F(ModelListMemory, AListWithACommentInAnotherScriptTakesNoMoreRoomThanItself) {
    Bytes comment;
    for (int i = 0; i < 300'000; ++i) {
        comment.insert(comment.end(), {0x2D, 0x4E});  // U+4E2D: neither byte is zero
    }
    WriteFile("SEML.enc", ModelList(Utf16(Entry("X1") + "<!-- ") + comment + Utf16(" -->\n" + Entry("N9 PRO"))));

    SEMLMgr list(folder / "");
    {
        // The comment takes 600,000 bytes in UTF-16, so a single request of more than 16 MiB would
        // be far beyond what the text needs.
        const allocations::SizeLimit limit(16 * 1024 * 1024);
        list.DoParse();
    }
    EXPECT_THAT(list.GetInfoList(), ElementsAre(Field(&SSDInfo::MOD, "X1"), Field(&SSDInfo::MOD, "N9 PRO")));
}

TEST_F(ModelListMemory, MemoryThatRunsOutAnywhereWhileReadingTheListShowsTheErrorScreen) {
    size_t requests = 0;
    {
        SEMLMgr list(folder / "");
        const allocations::OneRefusal none(0);
        list.DoParse();
        requests = none.Requests();
    }
    ASSERT_GT(requests, 10U);

    bool parserRanOut = false;
    for (size_t request = 1; request <= requests; ++request) {
        SEMLMgr list(folder / "");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        try {
            // TinyXML leaks the nodes that it was building when memory runs out; the tool ends right after.
            const __lsan::ScopedDisabler leaksExpected;
            const allocations::OneRefusal refusal(request);
            list.DoParse();
            // This is reached only if the reading survived the refusal. FeatException is the
            // expected way out, and another exception counts as a failure.
            ADD_FAILURE() << "request " << request << " was refused, and yet the list was read";
        } catch (const FeatException&) {
        } catch (...) {
            ADD_FAILURE() << "request " << request << " let an exception out";
        }
        screen = testing::internal::GetCapturedStdout();
        log = testing::internal::GetCapturedStderr();
        EXPECT_THAT(screen, HasSubstr("  are not located in the correct path.")) << request;
        // Refusals outside the parser may log something else, so one round has to show this text.
        parserRanOut |= log == "[DoParse] std::bad_alloc\n[DoParse] Failed to parse\n";
    }
    EXPECT_TRUE(parserRanOut);
}

}  // namespace
}  // namespace ostrivan
