#pragma once

#include <string>
#include <utility>
#include <vector>

#include "linux/model_list/seml_key.h"
#include "linux/records.h"

class TiXmlHandle;

namespace ostrivan {

// Reads the encrypted list of the models that the tool may erase.
class SEMLMgr : public SEMLKey {
public:
    // The folder ends with a slash.
    explicit SEMLMgr(std::string listFolder) : folder(std::move(listFolder)) {}

    // On a failure it shows the error screen and throws FeatException.
    void DoParse();
    std::vector<SSDInfo> GetInfoList() const { return infoList; }

private:
    void Prepare(const char* fileName);
    void DecryptFileToBuffer(std::vector<uint8_t>& plain, const char* path) const;
    static bool VerifyHeader(const std::vector<uint8_t>& header, int32_t& length);
    // 0 when the file cannot be examined.
    static int64_t GetFileSize(const char* path);
    void ParseXML(const std::vector<uint8_t>& plain);
    void ParseXML_SSD(const TiXmlHandle& document);

    std::string folder;
    std::vector<SSDInfo> infoList;
};

}  // namespace ostrivan
