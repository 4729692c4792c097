#pragma once

#include <string>

namespace ostrivan {

// Judges the signature of a downloaded program file before it is installed or run.
class SignChecker {
public:
    // True when the signature verifies and is the maker's.
    static bool VerifyExecutable(const std::wstring& path);

private:
    static constexpr const wchar_t* kLogTag = L"ProjectBase";

    static bool _VerifyPublisher(const std::wstring& path);
};

}  // namespace ostrivan
