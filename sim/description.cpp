#include "sim/description.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

#include "common/files.h"
#include "common/json.h"

namespace ostrivan::sim {
namespace {

// Filled while the library's constants are initialised, in no fixed order.
template <class Entry>
std::map<std::string, Entry>& Table() {
    static std::map<std::string, Entry> table;
    return table;
}

template <class Entry>
const Entry& LookUp(const std::string& name) {
    const auto entry = Table<Entry>().find(name);
    if (entry == Table<Entry>().end()) throw std::invalid_argument("the simulator knows no \"" + name + "\"");
    return entry->second;
}

DriveSetup ReadSetup(const Json::Value& drive) {
    DriveSetup setup{.model = drive["model"].asString(),
                     .serial = drive["serial"].asString(),
                     .firmware = drive["firmware"].asString(),
                     .capacity = drive["capacity"].asUInt64()};
    if (drive.isMember("sectorSize")) setup.sectorSize = drive["sectorSize"].asUInt();
    if (drive.isMember("number")) setup.number = drive["number"].asUInt();
    return setup;
}

}  // namespace

DriveKind::DriveKind(const std::string& name, Factory factory) {
    Table<Factory>()[name] = std::move(factory);
}

DriveSection::DriveSection(const std::string& name, Reader reader) {
    Table<Reader>()[name] = std::move(reader);
}

Section::Section(const std::string& name, Reader reader) {
    Table<Reader>()[name] = std::move(reader);
}

Drive& BuildDrive(Computer& computer, const Json::Value& drive) {
    Drive& made = LookUp<DriveKind::Factory>(drive["kind"].asString())(computer, ReadSetup(drive), drive);
    for (const auto& [name, read] : Table<DriveSection::Reader>()) {
        if (drive.isMember(name)) read(made, drive[name]);
    }
    return made;
}

void Build(Computer& computer, const Json::Value& description) {
    computer.SetRecording(false);
    for (const Json::Value& drive : description["drives"]) BuildDrive(computer, drive);
    for (const std::string& name : description.getMemberNames()) {
        if (name != "drives") LookUp<Section::Reader>(name)(computer, description[name]);
    }
}

void BuildFromEnvironment(Computer& computer) {
    wchar_t path[MAX_PATH] = {};
    if (GetEnvironmentVariableW(kDescriptionVariable, path, MAX_PATH) == 0) return;
    try {
        std::string error;
        const auto description = ParseJson(ReadTextFile(path).value_or(""), &error);
        if (!description) throw std::invalid_argument(error);
        Build(computer, *description);
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "cannot build the simulated computer from %ls: %s\n", path, exception.what());
        std::_Exit(EXIT_FAILURE);
    }
}

}  // namespace ostrivan::sim
