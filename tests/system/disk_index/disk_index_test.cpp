// Requests with a disk index that names no disk, or with another number that is not exact: each is refused before
// anything reaches a drive.
#include <span>

#include "common/files.h"
#include "common/json.h"
#include "common/text.h"
#include "sim/ata/sata_drive.h"
#include "sim/diskpart.h"
#include "sim/nvme/nvme_drive.h"
#include "sim/portable/tcg_portable_drive.h"
#include "sim/volume.h"
#include "standins/skorva/journal.h"
#include "tests/support/feature_test.h"

namespace ostrivan::test {
namespace {

// Each would once have named a disk of the three below, or disk 0 when read loosely.
constexpr const char* kNoIndexes[] = {"-1",  "256",  "257",   "4294967296", "4294967297", "1.5",
                                      "4.9", "true", "\"1\"", "1e2",        "[1]"};
// No JSON number at all, so the request is no JSON text, though a loose reading takes each for a number.
constexpr const char* kNoNumbers[] = {"-", "01", "00", "+1", "1.", ".1", "1e", "-01", "010737418240"};
// Fits, but names no disk of the list.
constexpr char kAbsentIndex[] = "255";

// One command and its two refusals: `unreadable` for a value that is no exact index, `unknown` for
// an exact one that names no disk. Both list only the members to compare, so a reply may carry
// more than they say.
struct Row {
    const wchar_t* library;
    const char* request;  // with %s for the index
    const char*
        unreadable;       // members of the reply to a request that cannot be read; null for none, "" for an empty text
    const char* unknown;  // the same for a disk that is not there
    bool serviceStep = false;  // sent by the service in the course of a client's request, and refused from a client
};

constexpr char kDashboardRefused[] = R"({"RESP_TYPE":8})";
constexpr char kBenchmarkRefused[] = R"({"RESP_TYPE":11})";
constexpr char kDiagnosisRefused[] = R"({"RESP_TYPE":10})";
// Has no RESP_TYPE, so ExpectReply compares it with the very next reply instead of waiting for one
// of its kind.
constexpr char kPortableUnreadable[] = R"({"ERROR":3})";
constexpr char kPortableFailed[] = R"({"ERROR":4})";
constexpr char kRevertNotCarriedOut[] = R"({"RESP_TYPE":3})";
// The nested object is compared member by member, so DS_RESULT may hold more than STATUS.
constexpr char kDataSecurityError[] = R"({"RESP_TYPE":0,"DS_RESULT":{"STATUS":2}})";
// The 255 is part of the refusal and no echo of the request: it is expected for "256" and "1.5" as
// well as for 255.
constexpr char kEraseMediaNotCarriedOut[] = R"({"RESP_TYPE":5,"DISK_INDEX":255})";
constexpr char kDetailsRefused[] = R"({"RESP_TYPE":9})";
constexpr char kDetailsNotPurged[] = R"({"RESP_TYPE":3,"ERR_TYPE":1})";
constexpr char kDetailsNotNamed[] = R"({"RESP_TYPE":10,"ERR_TYPE":1})";
constexpr char kOptimizationFailed[] = R"({"RESP_TYPE":0,"ERR_TYPE":1})";
constexpr char kOptimizationRunFailed[] = R"({"RESP_TYPE":0,"ERR_TYPE":2})";
constexpr char kOverProvisioningRefused[] = R"({"WEXLIN_PHYSICAL_NUMBER":-1,"WEXLIN_DEVICE_INDEX":255})";

// Rows of one library stand together, because the tests load a library only when its name differs
// from the row before. In the Wexlin rows the index sits in a JSON text inside a JSON string,
// hence the escaped quotes. There the value "1" with its quotes closes the string early, so the
// outer text is already broken, while 256 leaves the outer text whole and only the inner value is
// wrong.
const Row kRows[] = {
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":3,"DISK_INDEX":%s})", kDashboardRefused,
     R"({"RESP_TYPE":0,"HOME_ERROR_TYPE":7})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":7,"DISK_INDEX":%s})", kDashboardRefused, R"({"RESP_TYPE":9})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":8,"DISK_INDEX":%s})", kDashboardRefused, R"({"RESP_TYPE":7})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":9,"DISK_INDEX":%s,"LIVE_TYPE":1})", kDashboardRefused, R"({"RESP_TYPE":10})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":10,"DISK_INDEX":%s,"LIVE_TYPE":1})", kDashboardRefused, R"({"RESP_TYPE":11})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":11,"DISK_INDEX":%s})", kDashboardRefused, nullptr},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":13,"DISK_INDEX":%s,"mode":1})", kDashboardRefused, R"({"RESP_TYPE":12})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":14,"DISK_INDEX":%s})", kDashboardRefused, R"({"RESP_TYPE":14})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":15,"DISK_INDEX":%s,"from":"a","to":"b"})", kDashboardRefused,
     R"({"RESP_TYPE":15})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":16,"DISK_INDEX":%s})", kDashboardRefused, R"({"RESP_TYPE":16})"},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":17,"DISK_INDEX":%s,"from":"a","to":"b","type":2})", kDashboardRefused,
     R"({"RESP_TYPE":17})"},

    {L"Quenlo.dll", R"({"PB_CMD_TYPE":1,"PB_DEV_INFO":{"DEVINDEX":%s}})", kBenchmarkRefused, kBenchmarkRefused},
    {L"Quenlo.dll", R"({"PB_CMD_TYPE":2,"PB_DEV_INFO":{"DEVINDEX":%s,"options":{"vol":"D","runs":1}}})",
     kBenchmarkRefused, kBenchmarkRefused},

    {L"Yelvan.dll", R"({"CMD_TYPE":0,"DISK_INDEX":%s})", kDiagnosisRefused, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":1,"DISK_INDEX":%s})", kDiagnosisRefused, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":2,"DISK_INDEX":%s})", kDiagnosisRefused, R"({"RESP_TYPE":2,"ERR_TYPE":1})"},
    {L"Yelvan.dll", R"({"CMD_TYPE":4,"DISK_INDEX":%s})", kDiagnosisRefused, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":5,"DISK_INDEX":%s})", kDiagnosisRefused, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":6,"DISK_INDEX":%s})", kDiagnosisRefused, R"({"RESP_TYPE":4,"ERR_TYPE":5})"},
    {L"Yelvan.dll", R"({"CMD_TYPE":7,"DISK_INDEX":%s})", kDiagnosisRefused, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":8,"DISK_INDEX":%s})", kDiagnosisRefused, kDiagnosisRefused},

    {L"Wexlin.dll", R"({"OVGP_MSG_ID":1,"OVGP_BODY":"{\"DISKINDEX\":%s}"})", kOverProvisioningRefused,
     R"({"WEXLIN_PHYSICAL_NUMBER":-1})"},
    {L"Wexlin.dll", R"({"OVGP_MSG_ID":2,"OVGP_BODY":"{\"DISKINDEX\":%s,\"OVG_SIZE\":10737418240}"})",
     kOverProvisioningRefused, R"({"WEXLIN_PHYSICAL_NUMBER":-1})"},
    {L"Wexlin.dll", R"({"OVGP_MSG_ID":3,"OVGP_BODY":"{\"DISKINDEX\":%s}"})", kOverProvisioningRefused,
     R"({"WEXLIN_PHYSICAL_NUMBER":-1})"},

    {L"Rudmere.dll", R"({"PO_CMD_TYPE":1,"PO_DISK_INDEX":%s})", kOptimizationRunFailed,
     R"({"RESP_TYPE":0,"ERR_TYPE":2})"},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":3,"PO_DISK_INDEX":%s})", R"({"RESP_TYPE":3,"ERR_TYPE":12})",
     R"({"RESP_TYPE":3})"},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":8,"PO_DISK_INDEX":%s})", kOptimizationFailed, R"({"RESP_TYPE":6})"},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":12,"PO_DISK_INDEX":%s})", kOptimizationFailed,
     R"({"RESP_TYPE":8,"ERR_TYPE":8})"},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":13,"PO_DISK_INDEX":%s})", kOptimizationFailed,
     R"({"RESP_TYPE":9,"ERR_TYPE":8})"},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":14,"PO_DISK_INDEX":%s})", kOptimizationFailed, R"({"RESP_TYPE":11})"},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":%s,"MODE":1})", kOptimizationFailed, R"({"RESP_TYPE":12})"},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":16,"PO_DISK_INDEX":%s})", kOptimizationFailed, nullptr},

    {L"Ombrel.dll", R"({"CMD_TYPE":2,"useIndex":true,"diskIndex":%s})", kPortableUnreadable, kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":4,"useIndex":true,"diskIndex":%s,"d":"word"})", kPortableUnreadable,
     kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":5,"useIndex":true,"diskIndex":%s,"d":"word"})", kPortableUnreadable,
     kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":6,"diskIndex":%s,"d":"word"})", kPortableUnreadable, kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":7,"useIndex":true,"diskIndex":%s,"fpIndex":0})", kPortableUnreadable,
     kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":10,"useIndex":true,"diskIndex":%s,"fpIndex":0})", kPortableUnreadable,
     kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":15,"diskIndex":%s,"d":"word","e":"other"})", kPortableUnreadable, kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":16,"useIndex":true,"diskIndex":%s,"name":"n"})", kPortableUnreadable,
     kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":17,"useIndex":true,"diskIndex":%s,"name":"n","d":"word"})", kPortableUnreadable,
     kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":21,"useIndex":true,"diskIndex":%s,"fpIndex":0,"name":"n"})", kPortableUnreadable,
     kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":23,"diskIndex":%s,"psid":"0123456789ABCDEF0123456789ABCDEF"})", kPortableUnreadable,
     kPortableFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":24,"diskIndex":%s,"d":"word"})", kPortableUnreadable, kPortableFailed},

    {L"Nelvo.dll", R"({"PR_CMD_TYPE":1,"PR_DISK_INDEX":%s})", kRevertNotCarriedOut,
     R"({"RESP_TYPE":1,"PR_SUPPORT":0})"},
    {L"Nelvo.dll", R"({"PR_CMD_TYPE":2,"PR_DISK_INDEX":%s,"PR_PSID":"0123456789ABCDEF0123456789ABCDEF"})",
     kRevertNotCarriedOut, kRevertNotCarriedOut},
    {L"Nelvo.dll",
     R"({"PR_CMD_TYPE":3,"PR_DISK_INDEX":%s,"PR_PSID":"0123456789ABCDEF0123456789ABCDEF","REQ_RESULT":1})",
     kRevertNotCarriedOut, R"({"RESP_TYPE":0})", /*serviceStep=*/true},

    {L"Ackrel.dll", R"({"DS_CMD_TYPE":0,"DS_DISK_INFO":{"DS_DEVINDEX":%s}})", kDataSecurityError, kDataSecurityError},
    {L"Ackrel.dll", R"({"DS_CMD_TYPE":1,"DS_DISK_INFO":{"DS_DEVINDEX":%s,"DS_SET_EDRIVE":true}})", kDataSecurityError,
     kDataSecurityError},

    {L"Uldren.dll", R"({"SE_CMD_TYPE":4,"SE_DISK_INDEX":%s,"USB_DRV_LETTER":"E:"})", kEraseMediaNotCarriedOut,
     kEraseMediaNotCarriedOut},

    {L"Glorvin.dll", R"({"DD_CMD_TYPE":1,"DD_DISK_INDEX":%s})", kDetailsRefused, R"({"RESP_TYPE":1})"},
    {L"Glorvin.dll", R"({"DD_CMD_TYPE":3,"DD_DISK_INDEX":%s})", kDetailsNotPurged, kDetailsNotPurged},
    {L"Glorvin.dll", R"({"DD_CMD_TYPE":8,"DD_DISK_INDEX":%s,"name":"n"})", kDetailsNotNamed, kDetailsNotNamed},
};

// Three drives of different kinds on one computer, with helpers that send a row's request, compare
// the reply and count what reached the drives. A test calls ForgetReceived, sends, takes the reply
// and then reads RequestCount, in that order.
class DiskIndexes : public FeatureTest {
protected:
    // Volumes and lock come before the scan, so the service finds the drives in the state the rows
    // expect. D and E are the letters that the Quenlo and Uldren rows name, and "word" is the text
    // that Ombrel rows send, so a refusal cannot be put down to a letter that does not exist.
    DiskIndexes() {
        sim::AddVolume(sata, {.letter = L'D'});
        sim::AddVolume(nvme, {.letter = L'E'});
        portable.LockWith("word");
        service.Scan();
    }

    // Summed over all three drives, so a request that strays to a drive other than the intended
    // one is counted too.
    int RequestCount() const { return sata.RequestCount() + nvme.RequestCount() + portable.RequestCount(); }
    void ForgetReceived() {
        // The list type is spelled out because the three addresses have different pointer types,
        // from which a braced list could not deduce a common one.
        for (sim::Drive* drive : std::initializer_list<sim::Drive*>{&sata, &nvme, &portable}) drive->ForgetReceived();
    }

    // A service step sent with Send would be refused because a client sent it, and the test would
    // pass without the index ever being looked at.
    void SendRow(const Row& row, const std::string& request) {
        if (row.serviceStep) {
            SendForAsker(request.c_str());
        } else {
            Send(request);
        }
    }

    // Takes what the feature answered and compares the members of `expected` with it.
    void ExpectReply(const std::string& request, const char* expected, bool untilItsKind = false) {
        // No reply is expected, so everything waiting is taken and has to be nothing. NextText
        // would be wrong here, as it asks for a reply.
        if (!expected) {
            EXPECT_THAT(replies.TakeAll(), testing::IsEmpty()) << request;
            return;
        }
        if (*expected == '\0') {
            EXPECT_EQ(replies.NextText(), "") << request;
            return;
        }
        // With `untilItsKind`, replies are taken up to the first whose RESP_TYPE is the wanted
        // one, and that last one is compared. For {"RESP_TYPE":7}, progress replies of other types
        // before it are passed over. Without the flag, or without a RESP_TYPE in `expected`, the
        // next reply has to be the right one.
        const Json::Value wanted = Parsed(expected);
        // A run for a disk that is not there still reports its progress before its end.
        const std::string text = untilItsKind && wanted.isMember("RESP_TYPE")
                                     ? WriteJson(replies.Until("RESP_TYPE", wanted["RESP_TYPE"].asInt()).back())
                                     : replies.NextText();
        const Json::Value reply = Parsed(text);
        // Walks the wanted members, not those of the reply: {"RESP_TYPE":8} accepts a reply with
        // further members. A member that the reply lacks reads as null and so differs from any
        // wanted number.
        for (const std::string& name : wanted.getMemberNames()) {
            if (!wanted[name].isObject()) {
                EXPECT_EQ(reply[name], wanted[name]) << request << " gave " << text;
                continue;
            }
            // One level down is as deep as the comparison goes by member; an object inside this
            // one would have to be equal as a whole.
            for (const std::string& inner : wanted[name].getMemberNames()) {
                EXPECT_EQ(reply[name][inner], wanted[name][inner]) << request << " gave " << text;
            }
        }
    }

    // Partition changes go through scripts here and not through drive requests, so the tests check
    // it apart from RequestCount.
    sim::Diskpart& diskpart = sim::DiskpartOf(computer);
    // Members are initialised in the order they are declared, so the drives join the computer as
    // sata, portable, nvme, and all before the constructor's body uses them. kNumberRows names
    // disks by the fixed indexes 0 and 1, so look at those rows again when changing this order.
    sim::SataDrive& sata = computer.Add<sim::SataDrive>();
    sim::TcgPortableDrive& portable = computer.Add<sim::TcgPortableDrive>();
    sim::NvmeDrive& nvme = computer.Add<sim::NvmeDrive>();
};

// Each row is sent once with every value of kNoIndexes and once with kAbsentIndex. For
// HOME_CMD_TYPE 7 the index 256 has to give RESP_TYPE 8, the reply to an unreadable request, and
// 255 has to give RESP_TYPE 9, the reply for a disk that is not there. No drive may receive a
// request in either case.
TEST_F(DiskIndexes, NameOneDiskOfTheListOrAreRefusedBeforeAnyDriveHearsOfThem) {
    std::wstring loaded;
    for (const Row& row : kRows) {
        // The assignment inside the call keeps `loaded` in step with the library, so consecutive
        // rows of one library share a single load.
        if (loaded != row.library) Load(loaded = row.library);
        // Several of these turn into a small index when cut short: 257 kept to eight bits is 1,
        // 4294967297 kept to 32 bits is 1, and 1.5 without its fraction is 1. A feature that
        // narrows before it checks the range would act on a real disk.
        for (const char* index : kNoIndexes) {
            const std::string request = Format(row.request, index);
            // Needed before each request, since whatever the drives received earlier would
            // otherwise be counted against this one.
            ForgetReceived();
            SendRow(row, request);
            ExpectReply(request, row.unreadable);
            // Read after the reply has been taken, so the count covers what the feature did up to
            // its answer. A right reply alone would not show that the drives were left alone.
            EXPECT_EQ(RequestCount(), 0) << request;
        }
        // 255 is an exact whole number that passes the range check and fails only when the disk is
        // looked up, which is why it has its own expected reply.
        const std::string request = Format(row.request, kAbsentIndex);
        ForgetReceived();
        SendRow(row, request);
        ExpectReply(request, row.unknown, /*untilItsKind=*/true);
        EXPECT_EQ(RequestCount(), 0) << request;
        // Drops what this row sent to the service, so it does not pile up for the next row.
        serviceMessages.TakeAll();
    }
}

// Numbers other than indexes that pick what a request does: a mode that may resize a partition, a switch, a score that
// goes out, a download's result that lets a revert go ahead. Each of these once read as a small whole number.
constexpr const char* kInexactNumbers[] = {"1.5", "0.5", "true", "\"1\"", "-1", "4294967296"};

// Here %s stands for a number other than the disk index. Rows that need a disk name a fixed one,
// so the refusal has to come from the number under test. `unknown` is null because the tests that
// use these rows do not read it; it does not say that no reply comes.
const Row kNumberRows[] = {
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":0,"MODE":%s})", kOptimizationFailed, nullptr},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":0,"MODE":4,"CUSTOM":{"attr_FullPowerMode":%s}})",
     kOptimizationFailed, nullptr},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":0,"MODE":4,"CUSTOM":{"attr_Trim":%s}})", kOptimizationFailed,
     nullptr},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":0,"MODE":4,"CUSTOM":{"attr_tarvo":%s}})", kOptimizationFailed,
     nullptr},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":0,"MODE":4,"CUSTOM":{"attr_OP":%s}})", kOptimizationFailed,
     nullptr},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":15,"PO_DISK_INDEX":0,"MODE":4,"CUSTOM":{"forceDisableTarvo":%s}})",
     kOptimizationFailed, nullptr},
    {L"Tolvane.dll", R"({"FB_CMD_TYPE":1,"FB_SCORE":%s,"FB_OPINION":"ok"})", R"({"FB_CMD_TYPE":0,"FB_RESP_TYPE":0})",
     nullptr},
    {L"Nelvo.dll",
     R"({"PR_CMD_TYPE":3,"PR_DISK_INDEX":1,"PR_PSID":"0123456789ABCDEF0123456789ABCDEF","REQ_RESULT":%s})",
     kRevertNotCarriedOut, nullptr, /*serviceStep=*/true},
};

// Each number in question is tried with every value of kInexactNumbers. MODE 1.5, for example,
// must not run as mode 1: the reply has to be RESP_TYPE 0 with ERR_TYPE 1, and nothing may have
// been done.
TEST_F(DiskIndexes, OtherNumbersThatPickAnActionAreExactOrTheRequestIsRefused) {
    // The journal is a file and could hold entries from before this test, which would fail the
    // check at the end.
    RemoveFile(standins::SkorvaJournalPath());
    std::wstring loaded;
    for (const Row& row : kNumberRows) {
        if (loaded != row.library) Load(loaded = row.library);
        for (const char* number : kInexactNumbers) {
            const std::string request = Format(row.request, number);
            ForgetReceived();
            SendRow(row, request);
            ExpectReply(request, row.unreadable);
            EXPECT_EQ(RequestCount(), 0) << request;
        }
        serviceMessages.TakeAll();
    }
    // These two catch effects that are not drive requests and that RequestCount cannot see. They
    // are checked once after all rows, so a failure here does not tell which row caused it.
    EXPECT_THAT(diskpart.Scripts(), testing::IsEmpty());
    EXPECT_THAT(standins::ReadSkorvaJournal(), testing::IsEmpty());
}

// The feature answers it as it answers any text that is not JSON, and no drive hears of it.
TEST_F(DiskIndexes, ThatAreNoJsonNumbersMakeTheRequestNoJsonText) {
    RemoveFile(standins::SkorvaJournalPath());
    std::wstring loaded;
    // What the loaded feature answers to plain text. It is learned from the feature itself, so the
    // rows need no expected reply of their own for this test.
    std::vector<std::string> notJson;
    // The two arrays differ in length and so in type; as spans they share one type and can stand
    // in one list. `loaded` and `notJson` live outside both loops and stay matched when the second
    // array begins.
    for (const std::span<const Row> rows : {std::span<const Row>(kRows), std::span<const Row>(kNumberRows)}) {
        for (const Row& row : rows) {
            if (loaded != row.library) {
                Load(loaded = row.library);
                // Has to follow each load and come before the first malformed request, or the rows
                // would be compared with the answer of the library loaded before.
                Send("not json");
                notJson = replies.TakeAll();
            }
            for (const char* number : kNoNumbers) {
                const std::string request = Format(row.request, number);
                ForgetReceived();
                SendRow(row, request);
                // Compares the full list of replies and their exact texts, stricter than
                // ExpectReply: an extra reply or member fails. In the Wexlin rows 01 breaks only
                // the inner text while the outer one is still JSON, and the answer has to be the
                // same all the same.
                EXPECT_EQ(replies.TakeAll(), notJson) << request;
                EXPECT_EQ(RequestCount(), 0) << request;
            }
            // Once a row is enough, as the messages to the service are not compared here.
            serviceMessages.TakeAll();
        }
    }
    // As in the test before, these show what RequestCount cannot: a partition script or a journal
    // entry left by a request that should have been refused.
    EXPECT_THAT(diskpart.Scripts(), testing::IsEmpty());
    EXPECT_THAT(standins::ReadSkorvaJournal(), testing::IsEmpty());
}

// A request that leaves out its disk, or gives null for it. `request` has %s where the index member goes, and `member`
// is that member with %s for its value.
struct MissingRow {
    // The test makes two requests of each row, one with nothing in place of %s and one with the
    // member set to null. For {"HOME_CMD_TYPE":7%s} they are {"HOME_CMD_TYPE":7} and
    // {"HOME_CMD_TYPE":7,"DISK_INDEX":null}.
    const wchar_t* library;
    const char* request;
    // Starts with its own comma, so the request stays valid JSON when the member is left out. The
    // %s in `request` therefore has to follow another member and cannot come first in its object.
    const char* member;
    const char* refused;   // the reply's members when the command changes something; null when it only reads
    bool handsOn = false;  // the feature answers nothing itself and hands the request on through the service
};

constexpr char kIndex[] = R"(,"DISK_INDEX":%s)";
constexpr char kPortableIndex[] = R"(,"diskIndex":%s)";

// `refused` decides what the test expects: null means the same answer as for disk 0, a text means
// that refusal. A new command belongs in the second group as soon as it changes anything, since
// falling back to disk 0 would then change a disk that nobody named. The Wexlin members carry
// escaped quotes because they go into the inner text.
const MissingRow kMissingRows[] = {
    // Only read: the disk is disk 0, as if the request had named it.
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":7%s})", kIndex, nullptr},
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":11%s})", kIndex, nullptr, /*handsOn=*/true},
    {L"Quenlo.dll", R"({"PB_CMD_TYPE":1,"PB_DEV_INFO":{"MODEL":"m"%s}})", R"(,"DEVINDEX":%s)", nullptr},
    {L"Yelvan.dll", R"({"CMD_TYPE":0%s})", kIndex, nullptr},
    {L"Wexlin.dll", R"({"OVGP_MSG_ID":1,"OVGP_BODY":"{\"X\":1%s}"})", R"(,\"DISKINDEX\":%s)", nullptr},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":3%s})", R"(,"PO_DISK_INDEX":%s)", nullptr},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":14%s})", R"(,"PO_DISK_INDEX":%s)", nullptr},
    {L"Ombrel.dll", R"({"CMD_TYPE":2,"useIndex":true%s})", kPortableIndex, nullptr},
    {L"Nelvo.dll", R"({"PR_CMD_TYPE":1%s})", R"(,"PR_DISK_INDEX":%s)", nullptr},
    {L"Ackrel.dll", R"({"DS_CMD_TYPE":0,"DS_DISK_INFO":{"DS_SET_EDRIVE":false%s}})", R"(,"DS_DEVINDEX":%s)", nullptr},
    {L"Glorvin.dll", R"({"DD_CMD_TYPE":1%s})", R"(,"DD_DISK_INDEX":%s)", nullptr},

    // Change a drive, a setting or a file: refused before any drive hears of them.
    {L"Quenlo.dll", R"({"PB_CMD_TYPE":2,"PB_DEV_INFO":{"options":{"vol":"D","runs":1}%s}})", R"(,"DEVINDEX":%s)",
     kBenchmarkRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":2%s})", kIndex, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":5%s})", kIndex, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":6%s})", kIndex, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":7%s})", kIndex, kDiagnosisRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":8%s})", kIndex, kDiagnosisRefused},
    {L"Wexlin.dll", R"({"OVGP_MSG_ID":2,"OVGP_BODY":"{\"OVG_SIZE\":10737418240%s}"})", R"(,\"DISKINDEX\":%s)",
     kOverProvisioningRefused},
    {L"Wexlin.dll", R"({"OVGP_MSG_ID":3,"OVGP_BODY":"{\"X\":1%s}"})", R"(,\"DISKINDEX\":%s)", kOverProvisioningRefused},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":1%s})", R"(,"PO_DISK_INDEX":%s)", kOptimizationRunFailed},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":8%s})", R"(,"PO_DISK_INDEX":%s)", kOptimizationFailed},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":12%s})", R"(,"PO_DISK_INDEX":%s)", kOptimizationFailed},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":15,"MODE":1%s})", R"(,"PO_DISK_INDEX":%s)", kOptimizationFailed},
    {L"Ombrel.dll", R"({"CMD_TYPE":4,"useIndex":true,"d":"word"%s})", kPortableIndex, kPortableUnreadable},
    {L"Ombrel.dll", R"({"CMD_TYPE":5,"useIndex":true,"d":"word"%s})", kPortableIndex, kPortableUnreadable},
    {L"Ombrel.dll", R"({"CMD_TYPE":8,"useIndex":true%s})", kPortableIndex, kPortableUnreadable},
    {L"Ombrel.dll", R"({"CMD_TYPE":23,"psid":"0123456789ABCDEF0123456789ABCDEF"%s})", kPortableIndex,
     kPortableUnreadable},
    {L"Nelvo.dll", R"({"PR_CMD_TYPE":2,"PR_PSID":"0123456789ABCDEF0123456789ABCDEF"%s})", R"(,"PR_DISK_INDEX":%s)",
     kRevertNotCarriedOut},
    {L"Ackrel.dll", R"({"DS_CMD_TYPE":1,"DS_DISK_INFO":{"DS_SET_EDRIVE":true%s}})", R"(,"DS_DEVINDEX":%s)",
     kDataSecurityError},
    {L"Uldren.dll", R"({"SE_CMD_TYPE":4,"USB_DRV_LETTER":"E:"%s})", R"(,"SE_DISK_INDEX":%s)", kEraseMediaNotCarriedOut},
    {L"Glorvin.dll", R"({"DD_CMD_TYPE":3%s})", R"(,"DD_DISK_INDEX":%s)", kDetailsNotPurged},
    {L"Glorvin.dll", R"({"DD_CMD_TYPE":8,"name":"n"%s})", R"(,"DD_DISK_INDEX":%s)", kDetailsNotNamed},
};

TEST_F(DiskIndexes, AMissingIndexIsDiskZeroForACommandThatOnlyReadsAndRefusedForOneThatChangesSomething) {
    // All that the feature said about a request, to the user interface and to the service.
    const auto answer = [&](const MissingRow& row, const std::string& request) {
        Send(request);
        // A feature that hands the request on gives no reply to take, so its answer consists of
        // the service messages alone.
        std::string text = row.handsOn ? "" : replies.NextText();
        // Joined to the reply so that a wrong disk passed on to the service shows up even where
        // the reply looks the same. Taking the messages also empties the queue for the next call.
        for (const std::string& message : serviceMessages.TakeAll()) text += "\nto the service: " + message;
        return text;
    };
    std::wstring loaded;
    for (const MissingRow& row : kMissingRows) {
        if (loaded != row.library) Load(loaded = row.library);
        const std::string leftOut = Format(row.request, "");
        // The inner Format puts null into the member and the outer one puts the member into the
        // request. The temporary text behind c_str lives until the whole expression is done.
        const std::string null = Format(row.request, Format(row.member, "null").c_str());
        if (!row.refused) {
            // The yardstick is the same command with an explicit 0, compared as whole text. A
            // command fits this group only if its answer stays the same from one sending to the
            // next. Drive requests are not counted here, as reading may well need them.
            const std::string disk0 = answer(row, Format(row.request, Format(row.member, "0").c_str()));
            EXPECT_EQ(answer(row, leftOut), disk0) << leftOut;
            EXPECT_EQ(answer(row, null), disk0) << null;
            continue;
        }
        // A command that changes something must treat a missing index and a null one alike: both
        // are refused, and neither reaches a drive.
        for (const std::string& request : {leftOut, null}) {
            ForgetReceived();
            Send(request);
            ExpectReply(request, row.refused);
            EXPECT_EQ(RequestCount(), 0) << request;
        }
        serviceMessages.TakeAll();
    }
}

// An unknown command needs no disk: it gets the feature's reply for it, and no line about a message that could not be
// parsed.
struct UnknownRow {
    const wchar_t* library;
    const char* request;
    const char* reply;
};

// "{}" and "null" are valid JSON without any command, so they have to end in the reply for an
// unknown command and not in the handling of unreadable text.
const UnknownRow kUnknownRows[] = {
    {L"Pallux.dll", R"({"HOME_CMD_TYPE":5})", kDashboardRefused},
    {L"Pallux.dll", "{}", kDashboardRefused},
    {L"Pallux.dll", "null", kDashboardRefused},
    {L"Yelvan.dll", R"({"CMD_TYPE":10})", kDiagnosisRefused},
    {L"Rudmere.dll", R"({"PO_CMD_TYPE":2})", kOptimizationFailed},
    {L"Nelvo.dll", R"({"PR_CMD_TYPE":9})", kRevertNotCarriedOut},
    {L"Nelvo.dll", "{}", kRevertNotCarriedOut},
    {L"Glorvin.dll", R"({"DD_CMD_TYPE":9})", kDetailsRefused},
};

// The right reply is not enough here: a feature could reach it by way of a parsing failure, and
// only the log would show that.
TEST_F(DiskIndexes, AnUnknownCommandGetsItsReplyWithoutTheLinesOfAMessageThatCouldNotBeRead) {
    std::wstring loaded;
    for (const UnknownRow& row : kUnknownRows) {
        if (loaded != row.library) Load(loaded = row.library);
        // The log keeps growing over the test, so its length before the request marks where the
        // new lines begin.
        const std::size_t before = Logged().size();
        Send(row.request);
        ExpectReply(row.request, row.reply);
        // Taken after the reply, when the feature has dealt with the request. It relies on the log
        // never getting shorter, since substr throws when the start lies beyond the end.
        const std::string logged = Logged().substr(before);
        EXPECT_THAT(logged, testing::Not(testing::HasSubstr("JSON exception"))) << row.request;
        // The match is case-sensitive and covers any word with "parse" in it, such as "parsed", so
        // harmless new log lines with that word would fail the test as well.
        EXPECT_THAT(logged, testing::Not(testing::HasSubstr("parse"))) << row.request;
    }
}

// A text that is not JSON at all still gets the feature's error reply: an interface waits for the answer to what it
// sent.
const UnknownRow kUnreadableRows[] = {
    {L"Pallux.dll", "{", kDashboardRefused},        {L"Quenlo.dll", "{", kBenchmarkRefused},
    {L"Yelvan.dll", "{", kDiagnosisRefused},        {L"Wexlin.dll", "{", kOverProvisioningRefused},
    {L"Rudmere.dll", "{", kOptimizationFailed},     {L"Ombrel.dll", "{", R"({"RESP_TYPE":0,"ERROR":3})"},
    {L"Nelvo.dll", "{", kRevertNotCarriedOut},      {L"Ackrel.dll", "{", kDataSecurityError},
    {L"Uldren.dll", "{", kEraseMediaNotCarriedOut}, {L"Glorvin.dll", "{", kDetailsRefused},
    {L"Delvor.dll", "{", R"({"RESP_TYPE":0})"},     {L"Tolvane.dll", "{", R"({"FB_RESP_TYPE":0})"},
};

// "{" opens an object and never closes it, so no feature can find a command in it. None of the
// rows has a null reply, so a feature that stays silent fails.
TEST_F(DiskIndexes, ARequestThatCannotBeReadIsAnsweredByEveryFeature) {
    for (const UnknownRow& row : kUnreadableRows) {
        // Loads without comparing names, because each library has just one row here.
        Load(row.library);
        Send(row.request);
        ExpectReply(row.request, row.reply);
    }
}

}  // namespace
}  // namespace ostrivan::test
