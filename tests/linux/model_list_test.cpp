/*
 * Checks how the tool finds, decrypts and parses the model list, and that a list it can't use ends
 * the run before a drive is opened. Tests either go through Run or let SEMLMgr read the list
 * alone. The last two take the list beside the built tool and unset the key variable, so that the
 * default key applies.
 */
#include <regex>

#include "common/product_models.h"
#include "linux/model_list/seml_mgr.h"
#include "tests/linux/support/tool_fixture.h"

namespace ostrivan {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;

class ModelListFile : public ToolFixture {
protected:
    void ExpectRefusal(int error, const std::string& cause) {
        auto& drive = computer.AddSata("sda", "X1", "A");
        EXPECT_EQ(Run(kEraseFirstDrive), kFailed) << cause;
        ExpectErrorScreen(error,
                          "  Files required for the Secure Erase process\n  are not located in the correct path.");
        EXPECT_EQ(log, cause + "\n[DoParse] Failed to parse\n");
        EXPECT_EQ(drive.opens, 0);
    }

    std::vector<SSDInfo> Parse(const Bytes& file) {
        WriteFile("SEML.enc", file);
        SEMLMgr list(folder / "");
        list.DoParse();
        return list.GetInfoList();
    }
};

TEST_F(ModelListFile, ADamagedListEndsTheRunBeforeTheScan) {
    const Bytes good = ModelList(Entry("X1"));
    const struct {
        Bytes file;
        int error;
        const char* cause;
    } cases[] = {
        {ZeroPadded(good, 20), 15, "[DecryptFileToBuffer] Failed to read the header from encrypted file."},
        {ZeroPadded(good, 32 + 40), 11, "[DecryptFileToBuffer] Failed to read file."},
        {Bytes(64, 'x'), 11, "[DecryptFileToBuffer] Signature invalid."},
        {ModelList("<SSD><MOD/><CURFW/></SSD>"), 13, "[ParseXML_SSD] Invalid SN."},
        {ModelList(Entry("X1") + "<SSD><SN/><CURFW/></SSD>"), 13, "[ParseXML_SSD] Invalid MOD."},
        {ModelList("<SSD><SN/><MOD/></SSD>"), 13, "[ParseXML_SSD] Invalid CURFW."},
    };
    // In the last three files one element is missing from an entry. Empty elements count as
    // present, so only the missing one is reported, and a good entry ahead of the bad one does not
    // save the list.
    for (const auto& test : cases) {
        WriteFile("SEML.enc", test.file);
        ExpectRefusal(test.error, test.cause);
    }
}

TEST_F(ModelListFile, AWrongKeyOrPlaceEndsTheRunBeforeTheScan) {
    unsetenv("OSTRIVAN_MODEL_LIST_KEY");
    ExpectRefusal(11, "[DecryptFileToBuffer] Signature invalid.");

    std::filesystem::remove(folder / "SEML.enc");
    ExpectRefusal(10, "[DecryptFileToBuffer] Failed to open the source path.");

    const std::string half(22, 'A');
    // The keys have 22 characters, 45 with a line break in the middle, and 44 without padding,
    // which stands for 33 bytes. The list file is already gone, and error 3 instead of 10 shows
    // that the key is made before the file is opened.
    for (const std::string& key : {half, half + "\n" + half, half + half}) {
        setenv("OSTRIVAN_MODEL_LIST_KEY", key.c_str(), 1);
        ExpectRefusal(3, "[MakeKey] Failed to make Key.\n[Prepare] Failed to decrypt key.");
    }

    programPath = "SecureEraseTool";
    ExpectRefusal(7, "[Prepare] Invalid MLST path.");
}

TEST_F(ModelListFile, ReadsEveryFieldUpToASyntaxError) {
    // RBUF stands after the first entry and still applies to both. The stray bracket ends the
    // parsing: what came before it is kept, LOST is not.
    EXPECT_THAT(Parse(ModelList("<SSD><SN>1</SN><MOD>A B</MOD><CURFW>2</CURFW><PWR>3</PWR></SSD><OTHER/><RBUF>R</RBUF>"
                                "<SSD><SN/><MOD>C</MOD><CURFW/></SSD><<" +
                                Entry("LOST"))),
                ElementsAre(FieldsAre("1", "A B", "2", "3", "R"), FieldsAre("", "C", "", "", "R")));
}

TEST_F(ModelListFile, KeepsOnlyTheAnnouncedLengthOfTheBody) {
    const std::string text = Entry("A") + Entry("B");
    // The announced length counts bytes, and the text takes two for each character, so its size in
    // characters covers just the first entry. A length beyond the body keeps all of it, a negative
    // one nothing.
    EXPECT_EQ(Parse(ModelList(text, text.size())).size(), 1U);
    EXPECT_EQ(Parse(ModelList(text, INT32_MAX)).size(), 2U);
    EXPECT_EQ(Parse(ModelList(text, INT32_MIN)).size(), 0U);

    WriteFile("SEML.enc", ModelList(Entry("X1"), 0));
    computer.AddSata("sda", "X1", "A");
    EXPECT_EQ(Run(kEraseFirstDrive), kFailed);
    EXPECT_THAT(screen,
                HasSubstr("|\n| |              No supported SSD detected for Secure Erase!!!    |          |\n|_|"));
}

TEST_F(ModelListFile, TheListThatTheBuildMadeWorksWithTheDefaultSettings) {
    unsetenv("OSTRIVAN_MODEL_LIST_KEY");
    programPath = BUILT_TOOL;
    auto& drive = computer.AddSata("sda", "Velmora SSD S410 500GB", "A");

    EXPECT_EQ(Run(kEraseFirstDrive), 0);
    EXPECT_FALSE(drive.hasData);
}

TEST_F(ModelListFile, TheListThatTheBuildMadeHasEveryRetailModelThatTheServiceKnows) {
    unsetenv("OSTRIVAN_MODEL_LIST_KEY");
    SEMLMgr list(std::filesystem::path(BUILT_TOOL).remove_filename());
    list.DoParse();

    for (const product::DataSecurityRule& rule : product::kDataSecurityRules) {
        const std::regex model(rule.model, std::regex::icase);
        // The rules are patterns for a full drive name, so the entry gets a capacity before it
        // must match from end to end.
        const auto matches = [&](const SSDInfo& entry) { return std::regex_match(entry.MOD + " 1TB", model); };
        if (std::string_view(rule.model).starts_with("velmora ssd ")) {
            EXPECT_TRUE(std::ranges::any_of(list.GetInfoList(), matches)) << rule.model;
        }
    }
}

}  // namespace
}  // namespace ostrivan
