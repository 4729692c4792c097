// The PSID revert of a portable drive, for which the service fetches the shadow image.
#include "common/shadow_image.h"
#include "sim/portable/tcg_portable_drive.h"
#include "tests/service/update_flows/update_flow.h"

namespace ostrivan::test {
namespace {

using features::kPsidRevert;

class PortableRevert : public UpdateFlow {
protected:
    PortableRevert() { InstallRealFeature(kPsidRevert); }

    sim::TcgPortableDrive& AddLocked(const std::string& serial) {
        auto& drive = computer.Add<sim::TcgPortableDrive>(sim::DriveSetup{.serial = serial});
        drive.LockWith("forgotten");
        return drive;
    }

    void RequestRevert() {
        EXPECT_EQ(JsonOf(Ask(kPsidRevert, R"({"PR_CMD_TYPE":1,"PR_DISK_INDEX":0})"))["PR_SUPPORT"], 1);
        ui.Push(kPsidRevert.guid,
                Format(R"({"PR_CMD_TYPE":2,"PR_DISK_INDEX":0,"PR_PSID":"%s"})", sim::OpalDevice::kPsid));
    }

    int NextReplyKind() { return JsonOf(ui.Next(kPsidRevert.guid))["RESP_TYPE"].asInt(); }
};

TEST_F(PortableRevert, HappensOnlyWithTheServersImage) {
    auto& drive = AddLocked("LOCKED");
    Start();
    RequestRevert();
    EXPECT_EQ(NextReplyKind(), 0);
    EXPECT_EQ(drive.maintenance.relinks, 0);

    const Bytes file = offers.ShadowImage();
    RequestRevert();
    EXPECT_EQ(NextReplyKind(), 2);
    EXPECT_EQ(server.Requests("U1").back()["UPDATEREQ"][0]["SN"], "LOCKED");
    // The first sector gets a new disk signature.
    EXPECT_TRUE(std::ranges::equal(ByteView(drive.shadow.image).Sub(512, 4096), ByteView(file).Sub(512, 4096)));
    EXPECT_FALSE(PathExists(GetShadowImageFolder()));
    EXPECT_THAT(Logged(), Not(HasSubstr(sim::OpalDevice::kPsid)));
}

}  // namespace
}  // namespace ostrivan::test
