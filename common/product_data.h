// The maker's product data: model names, patterns and bus tokens. The simulated drives report the same.
#pragma once

namespace ostrivan::product {

inline constexpr char kSataModel[] = "Velmora SSD S410 500GB";
inline constexpr char kNvmeModel[] = "Velmora SSD N720 1TB";

}  // namespace ostrivan::product
