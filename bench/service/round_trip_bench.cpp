/*
 * Times a request to the service host against two exchanges over a plain pipe. On our side a
 * request counts as done once the pipe has given its empty reply and the UI client has received
 * the expected message. The yardstick's server thread takes one connection after another on a
 * single pipe instance and answers each with an empty message.
 */
#include "bench/support/measure.h"
#include "sim/computer.h"
#include "standins/host/service_host.h"
#include "tests/service/service_support/probe_features.h"
#include "tests/service/service_support/ui_client.h"

namespace ostrivan {
namespace {

constexpr int kRequests = 500;
constexpr char kBarePipe[] = "\\\\.\\pipe\\Bare";
constexpr char kMessage[] = R"({"HOME_CMD_TYPE":2,"DISK_INDEX":0})";
constexpr char kRequest[] =
    R"({"cmd":"featCMD","from":"OstUI","params":{"GUID":"{76EDAF71-4B68-4E5E-8021-3B196FD1E6B5}",)"
    R"("msg":"{\"HOME_CMD_TYPE\":2,\"DISK_INDEX\":0}"},"to":"SVC"})";

// Acknowledges that many connections.
void ServeBare(HANDLE pipe, int connections) {
    char buffer[4096];
    DWORD count = 0;
    for (int i = 0; i < connections; ++i) {
        ConnectNamedPipe(pipe, nullptr);
        ReadFile(pipe, buffer, sizeof buffer, &count, nullptr);
        WriteFile(pipe, buffer, 0, &count, nullptr);
        // Waits for the client to close its end, because DisconnectNamedPipe throws away data that
        // the client has not read yet.
        ReadFile(pipe, buffer, sizeof buffer, &count, nullptr);
        DisconnectNamedPipe(pipe);
    }
}

void MeasureRoundTrip() {
    const sim::Computer computer;
    test::InstallProbes({features::kDashboard});
    test::UiClient ui;
    const standins::ServiceHost host;
    bench::Require(host.AwaitStartUp(), "start-up");
    const Handle bare(CreateNamedPipeA(kBarePipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 1,
                                       4096, 4096, 0, nullptr));

    const auto ours = [&] {
        for (int i = 0; i < kRequests; ++i) {
            bench::Require(
                test::CallPipe(test::kServicePipe, kRequest) == "" && ui.Next(features::kDashboard.guid) == kMessage,
                "reply");
        }
    };
    const auto twoExchanges = [&] {
        // The thread is joined when the lambda returns, so it must serve exactly the 1,000
        // connections made below: one more and it would wait in ConnectNamedPipe for good.
        const std::jthread server(ServeBare, bare.get(), 2 * kRequests);
        for (int i = 0; i < 2 * kRequests; ++i)
            bench::Require(test::CallPipe(kBarePipe, kRequest) == "", "bare exchange");
    };
    bench::Compare("request_round_trip", 3, ours, twoExchanges);
}

}  // namespace
}  // namespace ostrivan

int main() {
    ostrivan::MeasureRoundTrip();
}
