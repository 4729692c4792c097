// What the tool asks.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "linux/user_interface.h"

namespace ostrivan {
namespace {

constexpr size_t kLongestAnswer = 511;
constexpr int kLowerCaseBit = 0x20;

// Standard input hands over each key at once, unechoed, while this lives. Input that is no terminal is left alone.
class SingleKeyMode {
public:
    SingleKeyMode() : isTerminal_(tcgetattr(STDIN_FILENO, &saved_) == 0) {
        termios singleKey = saved_;
        singleKey.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        Apply(singleKey);
    }
    SingleKeyMode(const SingleKeyMode&) = delete;
    SingleKeyMode& operator=(const SingleKeyMode&) = delete;
    ~SingleKeyMode() { Apply(saved_); }

private:
    void Apply(const termios& settings) const {
        if (isTerminal_) {
            tcsetattr(STDIN_FILENO, TCSANOW, &settings);
        }
    }

    termios saved_{};
    bool isTerminal_;
};

// Nothing at the end of input. The whole line is consumed, so that no tail of it can answer the next prompt.
std::optional<std::string> Ask(const char* prompt) {
    std::cout << prompt << std::flush;
    std::clearerr(stdin);
    std::string line;
    for (int character = std::getchar(); character != '\n'; character = std::getchar()) {
        if (character == EOF) {
            return line.empty() ? std::nullopt : std::optional(line);
        }
        if (line.size() < kLongestAnswer) {
            line += static_cast<char>(character);
        }
    }
    return line;
}

bool AskYesOrNo(const char* prompt) {
    while (const std::optional<std::string> line = Ask(prompt)) {
        const int initial = (*line)[0] & ~kLowerCaseBit;
        if (initial == 'Y' || initial == 'N') {
            return initial == 'Y';
        }
    }
    return false;
}

}  // namespace

bool UserInterface::AskToAcceptDisclaimer() {
    return AskYesOrNo("  Do you accept the disclaimer and warning? [Y/N]: ");
}

bool UserInterface::AskToConfirmPerform() {
    return AskYesOrNo("  Do you want to Perform Secure Erase on the selected drive? [Y/N]: ");
}

int UserInterface::SelectDisk(int count) {
    while (const std::optional<std::string> line = Ask("  Select a Disk Number from the Disk List: ")) {
        const long number = std::strtol(line->c_str(), nullptr, 10);
        if (number >= 1 && number <= count) {
            return static_cast<int>(number) - 1;
        }
        std::cout << "  Invalid Disk Selected!!!\n" << std::endl;
    }
    return kNoDisk;
}

int UserInterface::LocalGetCh() {
    const SingleKeyMode mode;
    std::clearerr(stdin);
    return std::getchar();
}

void UserInterface::PressKeyToContinue() {
    std::cout << "  Press any key to continue..." << std::flush;
    LocalGetCh();
}

void UserInterface::PressKeyToExit() {
    std::cout << "\n  Press any key to EXIT..." << std::flush;
    LocalGetCh();
    ClearScreen();
}

}  // namespace ostrivan
