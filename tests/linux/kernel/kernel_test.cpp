/*
 * Checks that a node opened while a standard stream is closed does not take that stream's number,
 * so that messages can't end up on the drive.
 */
#include "linux/system/kernel.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

namespace ostrivan {
namespace {

TEST(Kernel, AMessageToAClosedStandardStreamNeverLandsOnTheOpenNode) {
    std::string node = std::filesystem::temp_directory_path() / "secure-erase-XXXXXX";
    close(mkstemp(node.data()));

    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        const int saved = dup(stream);
        close(stream);
        // A plain open takes the lowest free number, here that of the stream just closed, and the
        // write below would then reach the node.
        const int descriptor = kernel::Open(node.c_str(), O_RDWR);
        [[maybe_unused]] const ssize_t written = write(stream, "!", 1);
        const int flags = fcntl(descriptor, F_GETFL);
        kernel::Close(descriptor);
        dup2(saved, stream);
        close(saved);

        EXPECT_EQ(flags & O_ACCMODE, O_RDWR) << stream;
        EXPECT_EQ(std::filesystem::file_size(node), 0U) << stream;
    }
    std::filesystem::remove(node);
}

}  // namespace
}  // namespace ostrivan
