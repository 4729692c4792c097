// A handler's cleanup command: notes its command line in the journal, and exits with its first argument.
#include <cstdlib>

#include "tests/support/clean_handlers/handler_contract.h"

int main(int count, char** arguments) {
    ostrivan::test::AddToCleanJournal(GetCommandLineA());
    return count > 1 ? std::atoi(arguments[1]) : 0;
}
