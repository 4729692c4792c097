// Stands in for the desktop user interface, as far as the service sees it: a process of that name.
//
// With the one argument "--stay" it runs until it is ended. Otherwise it writes its arguments, one a line, to the file
// that OSTRIVAN_UI_RECORD names, and exits.
#include <cstdlib>

#include "common/files.h"
#include "common/text.h"

int main(int argc, char** argv) {
    if (argc == 2 && argv[1] == std::string_view("--stay")) Sleep(INFINITE);

    std::string record;
    for (int i = 1; i < argc; ++i) record.append(argv[i]).push_back('\n');
    const char* path = std::getenv("OSTRIVAN_UI_RECORD");
    return !path || ostrivan::ReplaceFileContent(ostrivan::AnsiToWide(path), record) ? EXIT_SUCCESS : EXIT_FAILURE;
}
