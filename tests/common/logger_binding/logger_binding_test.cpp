#include <windows.h>

#include <gtest/gtest.h>

#include "common/folders.h"
#include "common/library.h"
#include "interfaces/log/logger.h"

namespace ostrivan {
namespace {

// Nothing in this program logs by itself, so each probe library's binding meets Logger.dll first.
using ProbeLogger = ILogMsg*();

TEST(LoggerBinding, AfterAMissingLoggerStaysUnboundWithoutLoadingItAgain) {
    const std::wstring logger = InModuleFolder(L"Logger.dll");
    const std::wstring hidden = InModuleFolder(L"Logger.hidden");
    Library library{InModuleFolder(L"binding_probe\\MissingLoggerProbe.dll")};
    const auto probe = library.Find<ProbeLogger>("ProbeLogger");
    ASSERT_NE(probe, nullptr);

    ASSERT_TRUE(MoveFileW(logger.c_str(), hidden.c_str()));
    EXPECT_EQ(probe(), nullptr);
    ASSERT_TRUE(MoveFileW(hidden.c_str(), logger.c_str()));
    EXPECT_EQ(probe(), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"Logger.dll"), nullptr);
}

TEST(LoggerBinding, SurvivesALoggerThatFaultsAndCallsItOnlyOnce) {
    // Loaded by its path first, the faulting library is the Logger.dll that a binding gets by name.
    Library faulting{InModuleFolder(L"faulting_logger\\Logger.dll")};
    const auto calls = faulting.Find<int()>("GetLoggerCalls");
    ASSERT_NE(calls, nullptr);
    Library library{InModuleFolder(L"binding_probe\\FaultingLoggerProbe.dll")};
    const auto probe = library.Find<ProbeLogger>("ProbeLogger");
    ASSERT_NE(probe, nullptr);

    SetLastError(77);
    EXPECT_EQ(probe(), nullptr);
    EXPECT_EQ(GetLastError(), 77u);
    EXPECT_EQ(probe(), nullptr);
    EXPECT_EQ(calls(), 1);
}

}  // namespace
}  // namespace ostrivan
