#include "storage/factories/nvme_self_test_and_revert/self_test_native.h"

#include "storage/commands/nvme/native_information.h"
#include "storage/commands/nvme/native_self_test.h"

namespace ostrivan {

int KivNVMeDevSelfTest::Execute(int32_t extended) {
    return GuardNVMeCommandSignedErr(LOG_SITE,
                                     [&] { return NVMeDeviceSelfTest(Xfer()).DoSelfTest(CodeFor(extended)); });
}

int KivNVMeDevSelfTest::AbortTest() {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] { NVMeDeviceSelfTest(Xfer()).AbortSelfTest(); });
}

int KivNVMeDevSelfTest::GetLatestExeStatus(uint8_t* status) {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] { *status = ReadLog().LatestResult(); });
}

int KivNVMeDevSelfTest::GetProgPercentage(uint8_t* percent) {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] { *percent = ReadLog().Percentage(); });
}

int KivNVMeDevSelfTest::GetLogList(std::vector<SelfTestLogEntry>* list) {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] { OstNVMeSelftestCommon::ParseSelfTestLog(ReadLog(), *list); });
}

int KivNVMeDevSelfTest::GetExpectedTime(int32_t* shortSeconds, int32_t* extendedSeconds) {
    return GuardNVMeCommandSignedErr(LOG_SITE, [&] {
        const int32_t stated = StatedSeconds(IdentifyController());
        *extendedSeconds = stated != 0 ? stated : EstimatedSeconds(NVMeIdentifyDevice(Xfer()).IdentifyNamespace());
        *shortSeconds = kShortTestSeconds;
    });
}

bool KivNVMeDevSelfTest::IsTestInProgress() {
    bool inProgress = false;
    GuardNVMeCommandSignedErr(LOG_SITE, [&] { inProgress = ReadLog().InProgress(); });
    return inProgress;
}

NVMeSelfTestLog KivNVMeDevSelfTest::ReadLog() {
    return NVMeGetLogPage(Xfer()).GetDeviceSelfTestInfo();
}

NVMeIdentifyInfo KivNVMeDevSelfTest::IdentifyController() {
    Bytes data(nvme::kPageSize);
    NVMeIdentifyDeviceBuffer(Xfer())._DoIdentifyController(data);
    NVMeIdentifyInfo controller;
    controller.ParseIdentifyController(data);
    return controller;
}

}  // namespace ostrivan
