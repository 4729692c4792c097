// The application's installer, for a test to pack and publish. It only records whom it ran as.
#include <cstdlib>

#include "standins/update_script/update_script.h"

int main() {
    const char* user = std::getenv("OSTRIVAN_SIM_USER");
    ostrivan::standins::Record(ostrivan::standins::kInstallerRecord, std::string(user ? user : "service") + "\n");
}
