#include "service/ui_manager/compatibility_notices.h"

#include <memory>

namespace ostrivan {
namespace {

// The version manager hands out one array for each member of the notices. These overloads take such an array over:
// they put its elements into the notices and free it.
void TakeColumn(char** texts, int count, const char* member, Json::Value& notices) {
    const std::unique_ptr<char*[]> column(texts);
    for (int i = 0; column && i < count; ++i) {
        const std::unique_ptr<char[]> text(column[i]);
        notices[i][member] = text ? text.get() : "";
    }
}

void TakeColumn(int* numbers, int count, const char* member, Json::Value& notices) {
    const std::unique_ptr<int[]> column(numbers);
    for (int i = 0; column && i < count; ++i) notices[i][member] = column[i];
}

template <class Element>
void ReadSystemColumn(IVM& manager, void (IVM::*get)(Element**), const char* member, Json::Value& notices) {
    Element* column = nullptr;
    (manager.*get)(&column);
    TakeColumn(column, manager.GetSystemNoticeCount(), member, notices);
}

template <class Element>
void ReadDriveColumns(IVM& manager, void (IVM::*get)(Element***), const char* member, Json::Value& drives) {
    Element** handedOut = nullptr;
    (manager.*get)(&handedOut);
    const std::unique_ptr<Element*[]> columns(handedOut);
    for (int i = 0; columns && i < manager.GetSSDCount(); ++i) {
        TakeColumn(columns[i], manager.GetSSDNoticeCount(static_cast<uint8_t>(i)), member, drives[i]["notices"]);
    }
}

}  // namespace

Json::Value ReadCompatibilityNotices(IVM& manager) {
    Json::Value result;
    std::string osVersion;
    manager.GetOSVersion(&osVersion);
    result["osVersion"] = osVersion;

    Json::Value& system = result["system"] = Json::arrayValue;
    ReadSystemColumn(manager, &IVM::GetSystemNoticeItems, "item", system);
    ReadSystemColumn(manager, &IVM::GetSystemNoticeChecks, "check", system);
    ReadSystemColumn(manager, &IVM::GetSystemNoticeFeedbacks, "feedback", system);
    ReadSystemColumn(manager, &IVM::GetSystemNoticeLevels, "level", system);

    Json::Value& drives = result["drives"] = Json::arrayValue;
    if (manager.GetSSDCount() > UINT8_MAX + 1) return result;  // a drive is named by one byte
    for (int i = 0; i < manager.GetSSDCount(); ++i) {
        Json::Value& drive = drives[i];
        drive["model"] = manager.GetSSDModel(static_cast<uint8_t>(i));
        drive["serial"] = manager.GetSSDSerial(static_cast<uint8_t>(i));
        drive["driver"] = manager.GetDriverInfo(drive["serial"].asString());
        drive["notices"] = Json::arrayValue;
    }
    ReadDriveColumns(manager, &IVM::GetSSDNoticeItems, "item", drives);
    ReadDriveColumns(manager, &IVM::GetSSDNoticeChecks, "check", drives);
    ReadDriveColumns(manager, &IVM::GetSSDNoticeFeedbacks, "feedback", drives);
    ReadDriveColumns(manager, &IVM::GetSSDNoticeLevels, "level", drives);
    return result;
}

}  // namespace ostrivan
