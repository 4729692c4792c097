#include "storage/factories/nvme_portable/vendor_protocol.h"

namespace ostrivan::portable {

bool IsUsableCredential(const LogSite& site, const std::string& credential) {
    const bool usable = !credential.empty() && credential.size() <= kMaxCredentialSize;
    if (!usable) LOG_AT(site, kLogError, L"The credential is empty or too long");
    return usable;
}

bool NameFits(const LogSite& site, const std::string& name, size_t room) {
    const bool fits = name.size() <= room;
    if (!fits) LOG_AT(site, kLogError, L"The name is too long, length: " << name.size());
    return fits;
}

bool IsWholeFirmwareChunk(const LogSite& site, size_t size, uint32_t offset) {
    const bool whole = size != 0 && size % sizeof(uint32_t) == 0 && offset % sizeof(uint32_t) == 0;
    if (!whole) LOG_AT(site, kLogError, L"Invalid chunk, size: " << size << L", offset: " << offset);
    return whole;
}

}  // namespace ostrivan::portable
