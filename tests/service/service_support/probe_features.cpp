#include "tests/service/service_support/probe_features.h"

#include "common/files.h"
#include "common/folders.h"
#include "common/text.h"
#include "tests/support/simulated_test.h"

namespace ostrivan::test {

void InstallProbes(std::initializer_list<features::Feature> wanted) {
    const auto path = [](const features::Feature& feature) {
        return InModuleFolder(Utf8ToWide(feature.name) + L".dll");
    };
    for (const features::Feature& feature : features::kAll) RemoveFile(path(feature));
    const Bytes probe = ReadWholeFile(InModuleFolder(L"probe\\ProbeFeature.dll")).value();
    for (const features::Feature& feature : wanted) PutFile(path(feature), probe);
}

}  // namespace ostrivan::test
