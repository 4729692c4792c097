#include "linux/model_list/seml_mgr.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <fstream>

#include <tinyxml.h>

#include "linux/byte_order.h"
#include "linux/crypto/aes.h"
#include "linux/crypto/status.h"
#include "linux/exceptions.h"
#include "linux/model_list/file_format.h"
#include "linux/system/system_info.h"
#include "linux/user_interface.h"

namespace ostrivan {
namespace {

constexpr int64_t kBlockSize = crypto::kAesBlockSize;

[[noreturn]] void FailDecryption(FeatException::eError error, const char* message) {
    LogAndThrow<FeatException>("DecryptFileToBuffer", error, message);
}

bool ReadWhole(std::istream& file, std::span<uint8_t> buffer) {
    return file.read(reinterpret_cast<char*>(buffer.data()), std::ssize(buffer)).good();
}

void DecryptInPlace(std::span<uint8_t> blocks, const crypto::WipedBytes& key) {
    for (size_t offset = 0; offset < blocks.size(); offset += crypto::kAesBlockSize) {
        if (crypto::PLTX_AES256_Decryption(&blocks[offset], &blocks[offset], key.data()) != crypto::kOk) {
            FailDecryption(FeatException::eDecryptFailed, "Failed to decrypt.");
        }
    }
}

// Each run of bytes other than zero counts once. In UTF-16LE text of characters below 100h, that is each character
// once; a character above, whose both bytes are not zero, comes out garbled but takes no more room than it had, so that
// a comment in another script cannot blow the text up.
std::string NarrowText(const std::vector<uint8_t>& plain) {
    std::string text;
    std::ranges::copy_if(plain, std::back_inserter(text), [](uint8_t byte) { return byte != 0; });
    return text;
}

std::string TextOf(const TiXmlElement* element) {
    return element != nullptr && element->GetText() != nullptr ? element->GetText() : "";
}

std::string RequiredText(const TiXmlElement& entry, const std::string& name) {
    const TiXmlElement* element = entry.FirstChildElement(name.c_str());
    if (element == nullptr) {
        LogAndThrow<FeatException>("ParseXML_SSD", FeatException::eInvalidEntry, "Invalid " + name + ".");
    }
    return TextOf(element);
}

}  // namespace

// The key is needed only for the decryption, and is forgotten right after it.
void SEMLMgr::DoParse() {
    try {
        try {
            Prepare(model_list::kFileName);
            std::vector<uint8_t> plain;
            DecryptFileToBuffer(plain, (folder + model_list::kFileName).c_str());
            ForgetKey();
            ParseXML(plain);
        } catch (const std::exception& unexpected) {
            // Out of memory, most likely, for a list that is no model list.
            LogAndThrow<FeatException>(__func__, FeatException::eDecryptFailed, unexpected.what());
        }
    } catch (const FeatException& failure) {
        ForgetKey();
        Logger::LogErr(__func__, "Failed to parse");
        UserInterface::Error(failure.error, UserInterface::eFilesMissing, failure.message.c_str());
        throw;
    }
}

void SEMLMgr::Prepare(const char* /*fileName*/) {
    if (!SystemInfo::IsDirExists(folder.c_str())) {
        LogAndThrow<FeatException>(__func__, FeatException::eInvalidFolder, "Invalid MLST path.");
    }
    if (!MakeKey()) {
        LogAndThrow<FeatException>(__func__, FeatException::eKeyFailed, "Failed to decrypt key.");
    }
}

void SEMLMgr::DecryptFileToBuffer(std::vector<uint8_t>& plain, const char* path) const {
    plain.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        FailDecryption(FeatException::eFileOpenFailed, "Failed to open the source path.");
    }
    const crypto::WipedBytes key = KeyBytes();

    std::vector<uint8_t> header(model_list::kHeaderSize);
    if (!ReadWhole(file, header)) {
        FailDecryption(FeatException::eHeaderUnreadable, "Failed to read the header from encrypted file.");
    }
    DecryptInPlace(header, key);
    int32_t length = 0;
    if (!VerifyHeader(header, length)) {
        FailDecryption(FeatException::eDecryptFailed, "Signature invalid.");
    }

    const int64_t bodySize = GetFileSize(path) - std::ssize(header);
    for (int64_t done = 0; done < bodySize; done += kBlockSize) {
        crypto::AesBlock block;
        if (!ReadWhole(file, block)) {
            FailDecryption(FeatException::eDecryptFailed, "Failed to read file.");
        }
        DecryptInPlace(block, key);
        std::copy_n(block.begin(), std::clamp<int64_t>(length - done, 0, kBlockSize), std::back_inserter(plain));
    }
}

bool SEMLMgr::VerifyHeader(const std::vector<uint8_t>& header, int32_t& length) {
    if (!std::ranges::equal(ByteSpan(header).first(model_list::kSignature.size()), model_list::kSignature)) {
        return false;
    }
    length = static_cast<int32_t>(Le32At(header, model_list::kLengthOffset));
    return true;
}

int64_t SEMLMgr::GetFileSize(const char* path) {
    struct stat status {};
    return stat(path, &status) == 0 ? status.st_size : 0;
}

// A syntax error is no failure: whatever stands before it is read.
void SEMLMgr::ParseXML(const std::vector<uint8_t>& plain) {
    const std::string text = "<MLST_DOC>\n" + NarrowText(plain) + "</MLST_DOC>";
    TiXmlDocument document;
    document.Parse(text.c_str());
    ParseXML_SSD(TiXmlHandle(&document));
}

void SEMLMgr::ParseXML_SSD(const TiXmlHandle& document) {
    const TiXmlHandle root = document.ChildElement("MLST_DOC", 0);
    const std::string sharedText = TextOf(root.ChildElement("RBUF", 0).ToElement());
    for (const TiXmlElement* entry = root.ChildElement("SSD", 0).ToElement(); entry != nullptr;
         entry = entry->NextSiblingElement("SSD")) {
        SSDInfo info;
        info.SN = RequiredText(*entry, "SN");
        info.MOD = RequiredText(*entry, "MOD");
        info.CURFW = RequiredText(*entry, "CURFW");
        info.PWR = TextOf(entry->FirstChildElement("PWR"));
        info.RBUF = sharedText;
        infoList.push_back(info);
    }
}

}  // namespace ostrivan
