// What a SMART reading costs beyond its two transfers, on a drive that takes 1 ms a command.
#include <chrono>

#include "bench/support/measure.h"
#include "interfaces/storage/ata_library.h"
#include "interfaces/storage/smart_info.h"
#include "sim/ata/sata_drive.h"
#include "sim/computer.h"
#include "tests/support/storage_stack.h"

namespace ostrivan::bench {
namespace {

constexpr int kReadings = 100;
constexpr uint32_t kTimeoutSeconds = 15;

// Makes a transport to the one drive that the scanner finds.
struct TransportMaker final : Implements<IKivCScanResult> {
    // Scan calls this back from inside BareTransport, so control has to be filled in before the
    // scan starts.
    void Add(IKivCDevIndex* device) override { control->CreateXfer(Out(transport), device); }

    Owned<IAtaLibCtrl> control;
    Owned<IAtaXfer> transport;
};

Owned<IAtaXfer> BareTransport() {
    TransportMaker maker;
    KivAL_CreateCtrl(Out(maker.control));
    Owned<IKivCScanner> scanner;
    maker.control->CreateScanner(Out(scanner));
    scanner->Scan(&maker);
    Require(maker.transport != nullptr, "a transport");
    // The transport is a member, not a local variable, so without the move this return would try
    // to copy it. The maker and the scanner end here, while the transport lives on in the caller.
    return std::move(maker.transport);
}

void ReadBare(IAtaXfer& transport) {
    // The two commands differ in the feature register alone; each brings one sector of 512 bytes.
    for (const uint8_t feature : {0xD0, 0xD1}) {
        const AtaTaskFileIn command{
            .features = feature, .sectorCount = 1, .lbaMid = 0x4F, .lbaHigh = 0xC2, .command = 0xB0};
        AtaTaskFileOut registers;
        uint8_t sector[512];
        // The transport is opened and closed around each transfer, so a bare reading pays for two
        // of each.
        transport.Open();
        Require(transport.PIO_DataIn(registers, command, sector, sizeof sector, kTimeoutSeconds) == kSuccess, "a read");
        transport.Close();
    }
}

void Run() {
    sim::Computer computer;
    auto& drive = computer.Add<sim::SataDrive>();
    drive.SetRecording(false);
    test::StorageStack storage;
    const auto smart = storage.Create<IKivDevSMARTInfo>(drive);
    const auto transport = BareTransport();
    // The speed is set last, so that finding the drive and making both objects take no simulated
    // time. From here the yardstick needs at least 100 readings * 2 commands * 1 ms = 200 ms.
    drive.SetSpeed(std::chrono::milliseconds(1));

    Compare(
        "ata_smart", 1.25,
        [&] {
            for (int i = 0; i < kReadings; ++i)
                Require(smart->Execute() == kSuccess && smart->IsDataValid(), "a reading");
        },
        [&] {
            for (int i = 0; i < kReadings; ++i) ReadBare(*transport);
        });
}

}  // namespace
}  // namespace ostrivan::bench

int main() {
    ostrivan::bench::Run();
}
