// The manager behind a library's interface, with the function that turns that library's input into a plan.
#pragma once

#include "common/guard.h"
#include "features/benchmark/manager/perf_bench_manager.h"

namespace ostrivan {

template <class Input>
class ExportedManager final : public Implements<IBenchmarkManager<Input>> {
public:
    explicit ExportedManager(RunPlan (*planOf)(const Input&)) : planOf_(planOf) {}

    void Reset() override { manager_.Reset(); }
    void Release() override { delete this; }

    void SetBenchmarkInput(const Input& input) override {
        manager_.SetPlan({});  // without a volume, so that a failure below cannot leave another disk's plan
        Guard(LOG_SITE, [&] { manager_.SetPlan(planOf_(input)); });
    }

    void StartBenchmark() override { manager_.StartBenchmark(); }
    void RequestStop(bool stop) override { manager_.RequestStop(stop); }
    int32_t GetState() override { return manager_.GetState(); }

    void SetProgressCallback(void (*callback)(unsigned char)) override { manager_.progressCallback = callback; }
    void SetResultCallback(void (*callback)(BENCHMARK_PROGRESS)) override { manager_.resultCallback = callback; }
    void SetRemainingTimeCallback(void (*callback)(long long)) override { manager_.remainingTimeCallback = callback; }

private:
    RunPlan (*planOf_)(const Input&);
    PerfBenchManager manager_;
};

}  // namespace ostrivan
