#pragma once

#include <iostream>
#include <string>

namespace ostrivan {

// The tool's only diagnostic output.
class Logger {
public:
    static void LogErr(const char* function, const std::string& message) {
        std::cerr << '[' << function << "] " << message << std::endl;
    }
};

}  // namespace ostrivan
