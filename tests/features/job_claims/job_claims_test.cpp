// Every feature marks itself idle again at the arbiter however a request ends, so that the arbiter, which refuses a
// busy feature, still lets the next request through.
#include "common/text.h"
#include "interfaces/feature/feature_ids.h"
#include "sim/ata/sata_drive.h"
#include "sim/volume.h"
#include "tests/support/feature_test.h"

namespace ostrivan {
namespace {

struct Row {
    features::Feature feature;
    const char* request;  // one that the feature reads and carries out
};

// With the disk index 0 where a request takes one.
const Row kRows[] = {
    {features::kDashboard, R"({"HOME_CMD_TYPE":2})"},
    {features::kDriveDetails, R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":0})"},
    {features::kBenchmark, R"({"PB_CMD_TYPE":0})"},
    {features::kDiagnosis, R"({"CMD_TYPE":9,"DISK_INDEX":0})"},
    {features::kOverProvisioning, R"({"OVGP_MSG_ID":4})"},
    {features::kOptimization, R"({"PO_CMD_TYPE":3,"PO_DISK_INDEX":0})"},
    {features::kSecureErase, R"({"SE_CMD_TYPE":3})"},
    {features::kCompatibility, R"({"SC_CMD_TYPE":3})"},
    {features::kDataSecurity, R"({"DS_CMD_TYPE":0,"DS_DISK_INFO":{"DS_DEVINDEX":0}})"},
    {features::kPsidRevert, R"({"PR_CMD_TYPE":1,"PR_DISK_INDEX":0})"},
    {features::kPortable, R"({"CMD_TYPE":1})"},
    {features::kUsage, R"({"FIT_CMD_TYPE":4})"},
    {features::kFeedback, R"({"FB_CMD_TYPE":1,"FB_SCORE":5,"FB_OPINION":"fine","FB_SN_LIST":[]})"},
};

class JobClaims : public test::FeatureTest {
protected:
    JobClaims() {
        sim::AddVolume(computer.Add<sim::SataDrive>(), {.letter = L'D'});
        service.Scan();
    }

    bool IsBusy(const Row& row) { return arbiter.IsBusy(row.feature.guid); }

    standins::Arbiter& arbiter = service.Arbiter();
};

TEST_F(JobClaims, AFailedRequestLeavesNoFeatureBusy) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.feature.name);
        Load(Utf8ToWide(row.feature.name) + L".dll");

        Send("{not JSON");
        EXPECT_FALSE(IsBusy(row)) << "after a request that cannot be read";

        arbiter.allowsCompletion = false;
        Send(row.request);
        arbiter.allowsCompletion = true;
        EXPECT_FALSE(IsBusy(row)) << "after a job that the arbiter did not let complete";

        Send(row.request);
        EXPECT_EQ(arbiter.refusals.exchange(0), 0) << "the request after the failed ones";
        Unload();
        replies.TakeAll();
        serviceMessages.TakeAll();
    }
}

}  // namespace
}  // namespace ostrivan
