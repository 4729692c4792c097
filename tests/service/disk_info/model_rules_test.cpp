/*
 * Loads two libraries and asks the object that each one's exported factory makes about drive
 * models. The first test puts pairs of model and firmware text to a checker and compares its
 * security flags and low-power answer. The second gives a list provider vectors that already hold
 * text and checks that they are replaced, or left alone when the other argument is null.
 */
#include <array>

#include "common/library.h"
#include "common/owned.h"
#include "common/product_data.h"
#include "interfaces/disk_info/model_checker.h"
#include "interfaces/disk_info/model_list.h"
#include "tests/support/simulated_test.h"

namespace ostrivan {
namespace {

using ModelRules = test::SimulatedTest;

TEST_F(ModelRules, TheFirstRuleThatCoversTheWholeTextsHoldsAndNothingLingers) {
    const Library library(L"Ivrell.dll");
    const Owned<IIvrell> checker(library.Find<decltype(CreateNew_ModelRule)>("CreateNew_ModelRule")());

    // The unknown disk stands first and again fourth, behind two models with other answers, so a
    // result left over from an earlier call would show. Firmware matters too: the S310 loses tcg
    // between 2A and 3A.
    const struct {
        const char* model;
        const char* firmware;
        std::array<int32_t, 3> security;
        int32_t lowPower;
    } cases[] = {
        {"Other Disk 500GB", "1A", {1, 1, 1}, 1},         {product::kSataModel, "1A", {0, 0, 0}, 1},
        {product::kNvmeModel, "1A", {0, 0, 0}, 0},        {"Other Disk 500GB", "1A", {1, 1, 1}, 1},
        {"VELMORA SSD N780 2TB", "1A", {0, 0, 2}, 0},     {"Velmora SSD N720 1TB clone", "1A", {1, 1, 1}, 1},
        {"Not Velmora SSD N720 1TB", "1A", {1, 1, 1}, 1}, {"Velmora SSD S310 250GB", "2A", {0, 1, 1}, 1},
        {"Velmora SSD S310 250GB", "3A", {0, 0, 1}, 1},   {"Velmora SSD N730 1TB", "1A", {0, 0, 0}, 2},
        {"Velmora SSD N730 1TB", "21", {0, 0, 0}, 0},     {nullptr, nullptr, {1, 1, 1}, 1},
    };
    for (const auto& drive : cases) {
        // A gtest message writes a null pointer as "(null)", which the last row needs.
        SCOPED_TRACE(testing::Message() << drive.model << ", " << drive.firmware);
        const DataSecuritySupport* support = checker->GetDSSupportedMap(drive.model, drive.firmware, "00000000");
        EXPECT_EQ((std::array{support->class0, support->tcg, support->eDrive}), drive.security);
        EXPECT_EQ(checker->GetFPMSupportedMap(drive.model, drive.firmware), drive.lowPower);
    }
    EXPECT_EQ(Logged(), "") << "every pattern must compile";
}

TEST_F(ModelRules, TheListsReplaceWhatTheCallerHeld) {
    const Library library(L"Hestrel.dll");
    const Owned<IHestrel> list(library.Find<decltype(CreateNew_ModelList)>("CreateNew_ModelList")());
    std::vector<std::wstring> names{L"old"};
    std::vector<std::wstring> firmware{L"old"};
    std::vector<std::pair<std::wstring, std::wstring>> table{{L"old", L"old"}};

    list->GetModelTables(&names, nullptr);
    list->GetModelTables(nullptr, &firmware);
    list->GetFirmwareTable(nullptr);
    EXPECT_THAT(names, testing::ElementsAre(L"old")) << "a null list leaves the other alone";
    EXPECT_THAT(firmware, testing::ElementsAre(L"old"));

    list->GetModelTables(&names, &firmware);
    list->GetFirmwareTable(&table);

    ASSERT_EQ(names.size(), 34u);
    EXPECT_EQ(names[0], L"SSD S210");
    // Each name is followed by itself with every two characters swapped: "SSD S210" gives "SS", "
    // D", "2S", "01". The 13 characters of "SSD S330 Mini" are first padded with a space to 14,
    // hence the final " i".
    EXPECT_EQ(names[1], L"SS D2S01");
    EXPECT_EQ(names[12], L"SSD S330 Mini");
    EXPECT_EQ(names[13], L"SS D3S03M ni i");
    EXPECT_EQ(firmware.size(), 24u);
    EXPECT_THAT(firmware, testing::Each(testing::SizeIs(8)));
    EXPECT_EQ(table.size(), 40u);
    EXPECT_THAT(table, testing::Each(testing::Pair(testing::_, testing::SizeIs(8))));
}

}  // namespace
}  // namespace ostrivan
