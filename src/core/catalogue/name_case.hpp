#pragma once
// Log and output file names compared as the device's file system does:
// ASCII letters without regard to case, every other byte as it is.

#include <algorithm>
#include <string>
#include <string_view>

namespace strovik {

constexpr char upperCasedAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upperCased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), upperCasedAscii);
    return out;
}

inline bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return upperCasedAscii(x) == upperCasedAscii(y); });
}

}  // namespace strovik
