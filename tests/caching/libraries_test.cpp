// What the two libraries offer besides their operations.
#include "common/files.h"
#include "common/folders.h"
#include "tests/caching/caching_fixture.h"

namespace ostrivan::test {
namespace {

TEST_F(Caching, KeepsItsTwoIdleExports) {
    EXPECT_EQ(Call("fnTarvoDiagnosisAndCleanUp"), 42);
    EXPECT_EQ(*library.Find<int32_t>("nDLLInnoW"), 0);
}

TEST(CachingPackage, IsEmbeddedByteForByte) {
    const Library carrier(L"Tarvo.dll");
    const HRSRC resource = FindResourceW(carrier.get(), MAKEINTRESOURCEW(102), L"ZIPFILE");
    ASSERT_NE(resource, nullptr);
    const void* data = LockResource(LoadResource(carrier.get(), resource));
    EXPECT_EQ(ByteView::Of(data, SizeofResource(carrier.get(), resource)).ToBytes(),
              ReadWholeFile(InModuleFolder(L"caching_package.zip")));
}

}  // namespace
}  // namespace ostrivan::test
