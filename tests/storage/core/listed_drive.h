// Device indexes as plain values that tests can write down and compare.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/owned.h"
#include "interfaces/storage/scanner.h"

namespace ostrivan::test {

struct ListedDrive final : Implements<IKivCDevIndex> {
    ListedDrive(int type, const char* path, const char* detail, int number)
        : type(type), path(path ? path : "<null>"), detail(detail ? detail : "<null>"), number(number) {}

    template <class Index>
    static ListedDrive Of(const Index& index) {
        return {static_cast<int>(index.GetType()), index.GetPath(), index.GetDetail(), index.GetPhyDriveNum()};
    }

    KivDevType GetType() const override { return static_cast<KivDevType>(type); }
    const char* GetPath() const override { return path == "<null>" ? nullptr : path.c_str(); }
    const char* GetDetail() const override { return detail == "<null>" ? nullptr : detail.c_str(); }
    int32_t GetPhyDriveNum() const override { return number; }

    bool operator==(const ListedDrive& other) const {
        return type == other.type && path == other.path && detail == other.detail && number == other.number;
    }
    friend std::ostream& operator<<(std::ostream& stream, const ListedDrive& drive) {
        return stream << "type " << drive.type << ", number " << drive.number << ", " << drive.path << ", "
                      << drive.detail;
    }

    int type;
    std::string path;
    std::string detail;
    int number;
};

// What the scanner of a transport library's control finds; with a path, at that path.
template <class Control>
std::vector<ListedDrive> ScanWith(Control& control, const char* path = nullptr) {
    struct Sink final : Implements<IKivCScanResult> {
        void Add(IKivCDevIndex* device) override { drives.push_back(ListedDrive::Of(*device)); }
        std::vector<ListedDrive> drives;
    } sink;

    Owned<IKivCScanner> scanner;
    control.CreateScanner(Out(scanner));
    path ? scanner->ScanWithPath(&sink, path) : scanner->Scan(&sink);
    return sink.drives;
}

}  // namespace ostrivan::test
