/*
 * Lets memory run out at each request of an erase in turn and checks that the tool ends with an
 * error screen instead of an escaping exception. A first erase without refusals counts the
 * requests, and that count sets how often the erase is repeated. The last test limits the size of
 * single requests instead and uses a drive whose namespace list never ends.
 */
#include <functional>

#include "linux/ata/ata_dev_mgr.h"
#include "linux/ata/ata_secure_erase.h"
#include "linux/nvme/nvme_dev_mgr.h"
#include "linux/nvme/nvme_secure_erase.h"
#include "tests/linux/memory/allocations.h"
#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;

class EraseMemory : public ToolFixture {
protected:
    // Runs the erase of the drive that addDrive puts in place once without a refusal, and then once with each of its
    // requests for memory refused in turn.
    template <typename Manager, typename Feature, typename Data>
    void RefuseEachRequestOfAnErase(const std::function<void()>& addDrive) {
        addDrive();
        Manager manager;
        manager.ScanDevices({{.MOD = "X1"}});
        ASSERT_EQ(manager.GetDevInfoList().size(), 1U);
        const Data data{manager.GetDevInfoList().front()};

        size_t requests = 0;
        {
            // The feature is built before the count starts, here and in the loop, so that only
            // requests made from Execute onwards are numbered.
            Feature feature(&data);
            const allocations::OneRefusal none(0);
            feature.Execute();
            requests = none.Requests();
            ASSERT_EQ(feature.result, IFeature::kCompleted);
        }
        ASSERT_GT(requests, 10U);

        bool ranOut = false;
        for (size_t request = 1; request <= requests; ++request) {
            addDrive();
            Feature feature(&data);
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            bool escaped = false;
            try {
                // The refusal lives inside the try block only: starting and reading the captures
                // needs memory as well.
                const allocations::OneRefusal refusal(request);
                feature.Execute();
            } catch (...) {
                escaped = true;
            }
            screen = testing::internal::GetCapturedStdout();
            log = testing::internal::GetCapturedStderr();
            EXPECT_FALSE(escaped) << "request " << request << " let an exception out";
            EXPECT_EQ(feature.result, IFeature::kFailed) << request;
            EXPECT_THAT(screen, HasSubstr("  ERROR (")) << request;
            // Code on the way may turn a refusal into another error, so one round that logs
            // bad_alloc is enough.
            ranOut |= log == "[Execute] std::bad_alloc\n";
        }
        EXPECT_TRUE(ranOut);
    }
};

TEST_F(EraseMemory, MemoryThatRunsOutAnywhereInAnEraseShowsTheErrorScreen) {
    RefuseEachRequestOfAnErase<ATADevMgr, ATAFeat_SecureErase, ATAFeat_SecureErase_Data>(
        [&] { computer.AddSata("sda", "X1", "A"); });
    computer.nodes.clear();
    RefuseEachRequestOfAnErase<NVMeDevMgr, NVMeFeat_SecureErase, NVMeFeat_SecureErase_Data>([&] {
        auto& drive = computer.AddNvme("nvme0", "X1", "A");
        drive.namespaceCount = 2;
        drive.activeNamespaces = {1, 2};
    });
}

// The list would grow until memory ran out: the drive keeps answering full pages, and allows nearly 2^32 namespaces.
TEST_F(EraseMemory, ADriveThatListsNamespacesWithoutEndIsRefusedBeforeMemoryRunsOut) {
    auto& drive = computer.AddNvme("nvme0", "N9 PRO", "A");
    drive.namespaceCount = 0xFFFF'FFFE;
    drive.activeNamespaces = {};
    drive.listsWithoutEnd = true;
    drive.opensAllowed = 1'000'000;
    {
        // The limit holds for each request, not for their sum. A list that kept growing would pass
        // 1 MiB and fail with bad_alloc; the log line expected below shows that the tool stopped
        // by its own check.
        const allocations::SizeLimit limit(1024 * 1024);
        EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
    }
    ExpectErrorScreen(29, "  Secure Erase failed. Try again.");
    EXPECT_THAT(log, HasSubstr("[GetActiveNamespaceList] Too many active namespaces.\n"));
    EXPECT_THAT(drive.erasedNamespaces, IsEmpty());
}

}  // namespace
}  // namespace ostrivan
