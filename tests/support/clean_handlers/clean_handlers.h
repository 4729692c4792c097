// Disk-cleanup handlers in the test's own registry, for the real Zammet.exe to find. They delete nothing.
//
//     test::CleanHandlers handlers;
//     handlers.Add(L"Temporary Files", {.bytes = 4096});
//     ...
//     EXPECT_THAT(handlers.TakeCalls("Purge"), ElementsAre("Purge Temporary Files C:"));
//
// A program that uses them has clean_handlers in its LINK.
#pragma once

#include <string>
#include <vector>

#include "common/registry.h"
#include "tests/support/clean_handlers/handler_contract.h"

namespace ostrivan::test {

struct CleanHandlerSetup {
    uint32_t bytes = 0;  // what it finds on each volume, and what it reports as freed
    uint32_t priority = 0;
    uint32_t flags = 0;
    HRESULT initResult = S_OK;
    uint32_t initFlags = 0;
    HRESULT purgeResult = S_OK;
    // A call's name and what happens in it: "Purge fails", "... throws", "... hangs" or "... dies".
    std::wstring fault;
    std::wstring preCleanupCommand;
    std::wstring cleanupCommand;
};

// While it lives, the machine has no handlers but those added here.
class CleanHandlers {
public:
    CleanHandlers();
    CleanHandlers(const CleanHandlers&) = delete;
    ~CleanHandlers();

    // The handler's key, for further values. kCleanHandlerClass is also good for its "PropertyBag".
    RegistryKey Add(const std::wstring& name, const CleanHandlerSetup& setup = {});
    static RegistryKey Key(const std::wstring& name);

    // A command that is noted among the calls, by its command line, and exits with its first argument.
    static std::wstring Command(const std::wstring& arguments);

    // The calls since the last taking that begin with `prefix`, each as "<call> <handler> <volume>".
    std::vector<std::string> TakeCalls(const std::string& prefix = "");

private:
    size_t taken_ = 0;
};

// The text of Zammet.log since the handlers were set up.
std::string CleanHelperLog();

}  // namespace ostrivan::test
