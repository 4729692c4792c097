/*
 * Reads the clocks, cut to their low 32 bits, and the kernel's random bytes.
 */
#include "linux/crypto/detail/entropy.h"

#include <sys/random.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace ostrivan::crypto::entropy {

uint32_t CalendarTime() {
    return static_cast<uint32_t>(std::time(nullptr));
}

uint32_t ProcessorTime() {
    return static_cast<uint32_t>(std::clock());
}

void Fill(void* buffer, size_t size) {
    for (size_t done = 0; done < size;) {
        // The call may deliver fewer bytes than asked, so the next one continues behind them; an
        // interrupted call is simply repeated.
        const ssize_t count = getrandom(static_cast<uint8_t*>(buffer) + done, size - done, 0);
        if (count >= 0) {
            done += static_cast<size_t>(count);
        } else if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
    }
}

}  // namespace ostrivan::crypto::entropy
