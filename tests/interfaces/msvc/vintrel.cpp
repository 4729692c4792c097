// The job arbiter of the outside library Vintrel.dll, built for the Windows C++ ABI. It allows every job unless the
// test says otherwise, and notes each question.
#include "tests/interfaces/msvc/interfaces.h"
#include "tests/interfaces/msvc/journal.h"

namespace {

peer::Journal journal;
volatile long refusing = 0;

struct Arbiter final : IFeatBehaviorManager {
    ~Arbiter() override { journal.Note("destroyed"); }
    void SetBusy(const char* featureGuid, int busy) override {
        journal.Note("SetBusy", featureGuid, busy == 1 ? "1" : busy == 0 ? "0" : "neither 1 nor 0");
    }
    bool CanStart(const char* featureGuid) override {
        journal.Note("CanStart", featureGuid);
        return !refusing;
    }
    bool CanCompleteJob() override {
        journal.Note("CanCompleteJob");
        return true;
    }
};

}  // namespace

extern "C" int GetFeatBehaviorManager(IFeatBehaviorManager** out) {
    *out = new Arbiter;
    return 1;
}

// For the test.
extern "C" const char* PeerJournal() {
    return journal.Text();
}

extern "C" void PeerRefuseJobs(int refuse) {
    refusing = refuse;
}
