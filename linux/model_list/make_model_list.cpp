// MakeModelList: enciphers a readable model list for the secure-erase tool, under the same key setting as the tool.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include <tinyxml.h>

#include "linux/byte_order.h"
#include "linux/crypto/aes.h"
#include "linux/model_list/file_format.h"
#include "linux/model_list/seml_key.h"
#include "linux/system/logger.h"

namespace ostrivan {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw std::runtime_error("Cannot read " + path);
    }
    return {std::istreambuf_iterator<char>(file), {}};
}

// The tool ignores what it cannot parse, so a slip has to be caught here.
void CheckText(const std::string& text) {
    if (!std::ranges::all_of(text, [](uint8_t character) { return character > 0 && character < 0x80; })) {
        throw std::runtime_error("The list must be ASCII text without a byte-order mark.");
    }
    TiXmlDocument document;
    document.Parse(("<MLST_DOC>" + text + "</MLST_DOC>").c_str());
    if (document.Error()) {
        throw std::runtime_error("Line " + std::to_string(document.ErrorRow()) + ": " + document.ErrorDesc());
    }
}

std::vector<uint8_t> Encipher(const std::string& text, const crypto::WipedBytes& key) {
    std::vector<uint8_t> file(model_list::kHeaderSize);
    std::ranges::copy(model_list::kSignature, file.begin());
    StoreLe32(&file[model_list::kLengthOffset], static_cast<uint32_t>(2 * text.size()));
    for (char character : text) {
        file.insert(file.end(), {static_cast<uint8_t>(character), 0});
    }
    while (file.size() % crypto::kAesBlockSize != 0) {
        file.push_back(0);
    }
    for (size_t offset = 0; offset < file.size(); offset += crypto::kAesBlockSize) {
        crypto::PLTX_AES256_Encryption(&file[offset], &file[offset], key.data());
    }
    return file;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::ssize(bytes));
    file.close();
    if (!file) {
        throw std::runtime_error("Cannot write " + path);
    }
}

void MakeModelList(const std::string& source, const std::string& target) {
    SEMLKey key;
    if (!key.MakeKey()) {
        throw std::runtime_error("The key must be the Base64 text of 32 bytes.");
    }
    const std::string text = ReadText(source);
    CheckText(text);
    WriteFile(target, Encipher(text, key.KeyBytes()));
}

}  // namespace
}  // namespace ostrivan

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "Usage: MakeModelList models.xml SEML.enc\n";
        return EXIT_FAILURE;
    }
    try {
        ostrivan::MakeModelList(argv[1], argv[2]);
        return EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        ostrivan::Logger::LogErr("MakeModelList", failure.what());
        return EXIT_FAILURE;
    }
}
