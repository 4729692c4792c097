// A password or PSID that a request brought must be gone from the process's heaps once the request is done: neither
// kept by anyone nor left in memory that was freed without being wiped, not even in part.
//
// The requests go to the feature modules themselves, so the copies that the service and the feature manager make on
// the way (pipe buffers, queued requests), which are not wiped, do not arise here. The heap reuses freed memory, so the
// start of a copy may be gone: what is left of it is found by the secret's second half.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "common/request_context.h"
#include "common/secret.h"
#include "sim/ata/sata_drive.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {
namespace {

using testing::IsEmpty;

constexpr size_t kLongestSecret = 1000;
using SecretText = std::array<char, kLongestSecret + 1>;

// Where a copy lies, whole or the end of it, and how many of the secret's first characters it lacks.
struct Copy {
    const char* at;
    size_t missing;
    bool inUse;

    std::string Describe() const { return std::to_string(missing) + " missing, " + (inUse ? "in use" : "freed"); }
};

// A fixed list: nothing may be allocated while a heap is locked. A heap can lie inside a block of another, so a place
// may be seen twice; it is free if either heap says so.
struct Copies {
    std::array<Copy, 32> found{};
    size_t count = 0;

    void Add(const Copy& copy) {
        const auto end = found.begin() + count;
        if (const auto seen = std::find_if(found.begin(), end, [&](const Copy& c) { return c.at == copy.at; });
            seen != end) {
            seen->inUse = seen->inUse && copy.inUse;
        } else if (count < found.size()) {
            found[count++] = copy;
        }
    }
};

// Every heap block, in use or free, is searched for the secret's second half, and each hit followed back as far as it
// matches.
Copies FindInHeaps(std::string_view secret) {
    const size_t tailStart = secret.size() / 2;
    const std::string_view tail = secret.substr(tailStart);
    std::array<HANDLE, 128> heaps{};
    const DWORD count = std::min<DWORD>(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()), heaps.size());
    Copies copies;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry)) {
            if (entry.wFlags & (PROCESS_HEAP_REGION | PROCESS_HEAP_UNCOMMITTED_RANGE)) continue;
            const std::string_view block(static_cast<const char*>(entry.lpData), entry.cbData);
            for (size_t at = block.find(tail); at != block.npos; at = block.find(tail, at + 1)) {
                size_t start = at;
                while (start > 0 && at - start < tailStart &&
                       block[start - 1] == secret[tailStart - (at - start) - 1]) {
                    --start;
                }
                const size_t missing = tailStart - (at - start);
                copies.Add({block.data() + start, missing, (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0});
            }
        }
        HeapUnlock(heaps[i]);
    }
    return copies;
}

// How each copy looks.
std::vector<std::string> Describe(const Copies& copies) {
    std::vector<std::string> described;
    for (size_t i = 0; i < copies.count; ++i) described.push_back(copies.found[i].Describe());
    return described;
}

// Letters and digits, as a PSID has them, from the system's generator, and never on the heap.
std::string_view MakeSecret(SecretText& secret, size_t length) {
    constexpr std::string_view kCharacters = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::array<uint8_t, kLongestSecret> random{};
    FillRandom(random);
    for (size_t i = 0; i < length; ++i) secret[i] = kCharacters[random[i] % kCharacters.size()];
    secret[length] = '\0';
    return {secret.data(), length};
}

class SecretCopies : public FeatureTest {
protected:
    // Sends the request, with %s for the secret, to the loaded feature, and tells what the heaps hold afterwards.
    std::vector<std::string> SendWithSecret(const char* form, size_t length, bool serviceStep) {
        SecretText secret{};
        const std::string_view text = MakeSecret(secret, length);
        std::array<char, kLongestSecret + 200> request{};  // room for the longest form
        std::snprintf(request.data(), request.size(), form, secret.data());
        if (serviceStep) {
            SendForAsker(request.data());
        } else {
            const BindRequest asked(service.Asker(kAsker));  // Send would copy the request
            feature->ProcessCmd(request.data());
        }
        Wipe(request);
        replies.TakeAll();
        serviceMessages.TakeAll();
        const Copies copies = FindInHeaps(text);
        Wipe(secret);
        return Describe(copies);
    }
};

TEST_F(SecretCopies, NoPasswordOrPsidOutlivesItsRequest) {
    computer.Add<sim::SataDrive>();
    const struct {
        const wchar_t* library;
        const char* request;
        bool serviceStep = false;
    } rows[] = {
        {L"Nelvo.dll", R"({"PR_CMD_TYPE":2,"PR_DISK_INDEX":0,"PR_PSID":"%s"})"},
        // The service hands the PSID back with the outcome of the image's download.
        {L"Nelvo.dll", R"({"PR_CMD_TYPE":3,"PR_DISK_INDEX":0,"PR_PSID":"%s","REQ_RESULT":1})", /*serviceStep=*/true},
        {L"Ombrel.dll", R"({"CMD_TYPE":5,"useIndex":true,"diskIndex":0,"d":"%s"})"},
        {L"Ombrel.dll", R"({"CMD_TYPE":23,"diskIndex":0,"psid":"%s"})"},
        {L"Glorvin.dll", R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":0,"usePassword":true,"name":"n","d":"%s"})"},
        {L"Glorvin.dll", R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":9,"usePassword":true,"name":"n","d":"%s"})"},
        // A name that ends in half of a surrogate pair is refused, and the request read for its command type.
        {L"Glorvin.dll", R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":0,"usePassword":true,"name":"n\ud800","d":"%s"})"},
    };
    Start(rows[0].library);
    // A PSID has 32 characters. Longer texts land in blocks of other sizes, of which some lie unused for longer, so
    // that a copy that was left there is more likely still to be seen.
    for (const auto& row : rows) {
        Load(row.library);
        for (const size_t length : {32u, 64u, 100u, 150u, 200u, 250u, 300u, 400u, 500u, 700u, 1000u}) {
            SCOPED_TRACE(std::string(row.request) + ", " + std::to_string(length) + " characters");
            EXPECT_THAT(SendWithSecret(row.request, length, row.serviceStep), IsEmpty());
        }
    }
}

}  // namespace
}  // namespace ostrivan::test
