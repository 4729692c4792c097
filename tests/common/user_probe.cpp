// Writes the simulated user that it runs as into its working folder, and ends with 1.
#include <cstdlib>
#include <fstream>

int main() {
    const char* user = std::getenv("OSTRIVAN_SIM_USER");
    std::ofstream("user.txt") << (user ? user : "nobody");
    return 1;
}
