// The ANSI code page of the simulated computer. Set it before the product looks.
#pragma once

namespace ostrivan::sim {

struct CodePage {
    static constexpr unsigned kJapanese = 932;
    static constexpr unsigned kKorean = 949;
    static constexpr unsigned kWestern = 1252;

    unsigned ansi = kWestern;
};

}  // namespace ostrivan::sim
