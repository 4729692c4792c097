// Stands in for the 64-bit program that restarts a device node for a 32-bit service: `Relink.exe <instance id>`.
//
// It writes its arguments, one a line, to the file that OSTRIVAN_RELINK_RECORD names, and exits with the value of
// OSTRIVAN_RELINK_EXIT_CODE, by default 0.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    if (const char* path = std::getenv("OSTRIVAN_RELINK_RECORD")) {
        std::ofstream record(path, std::ios::binary);
        for (int i = 1; i < argc; ++i) record << argv[i] << '\n';
    }
    if (argc != 2) return EXIT_FAILURE;
    const char* exitCode = std::getenv("OSTRIVAN_RELINK_EXIT_CODE");
    return exitCode ? std::atoi(exitCode) : EXIT_SUCCESS;
}
