/*
 * Swaps feature modules by moving and rewriting the files in the program's folder. A real module
 * is set aside under .real, and a probe or the real module's bytes are then written to the .dll
 * path. InstallProbes has to run first, since InstallRealFeature reads what it set aside.
 */
#include "tests/service/service_support/probe_features.h"

#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {
namespace {

std::wstring PathOf(const features::Feature& feature) {
    return InModuleFolder(Utf8ToWide(feature.name) + L".dll");
}

std::wstring SetAsidePathOf(const features::Feature& feature) {
    return InModuleFolder(Utf8ToWide(feature.name) + L".real");
}

}  // namespace

void InstallProbes(std::initializer_list<features::Feature> wanted) {
    for (const features::Feature& feature : features::kAll) {
        // Once a .real file exists the move fails and leaves it alone, so a second call deletes
        // only the probe then in place.
        MoveFileW(PathOf(feature).c_str(), SetAsidePathOf(feature).c_str());  // only the first one is kept
        RemoveFile(PathOf(feature));
    }
    const Bytes probe = ReadWholeFile(InModuleFolder(L"probe\\ProbeFeature.dll")).value();
    for (const features::Feature& feature : wanted) PutFile(PathOf(feature), probe);
}

void InstallOutsideProbe(const features::Feature& feature) {
    RemoveFile(PathOf(feature));
    PutFile(PathOf(feature), ReadWholeFile(InModuleFolder(L"outside_probe\\OutsideProbeFeature.dll")).value());
}

void InstallRealFeature(const features::Feature& feature) {
    RemoveFile(PathOf(feature));
    PutFile(PathOf(feature), ReadWholeFile(SetAsidePathOf(feature)).value());
}

}  // namespace ostrivan::test
