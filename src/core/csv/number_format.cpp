#include "core/csv/number_format.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace strovik {

namespace {

void padLeft(std::string& out, std::string_view digits, int width) {
    for (int pad = width - static_cast<int>(digits.size()); pad > 0; --pad) out.push_back(' ');
    out.append(digits);
}

}  // namespace

void appendFixed(std::string& out, double value, int width, int precision) {
    std::array<char, 400> buf{};
    std::string_view text;
    if (std::isnan(value)) {
        text = std::signbit(value) ? "-nan" : "nan";
    } else if (std::isinf(value)) {
        text = std::signbit(value) ? "-inf" : "inf";
    } else {
        // to_chars with a precision is specified to round exactly as printf
        // does in the C locale.
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value,
                                       std::chars_format::fixed, precision);
        text = std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data()));
    }
    padLeft(out, text, width);
}

void appendInt(std::string& out, long long value) {
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    out.append(buf.data(), res.ptr);
}

void appendHex(std::string& out, unsigned long long value, int digits) {
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, 16);
    for (int pad = digits - static_cast<int>(res.ptr - buf.data()); pad > 0; --pad) out.push_back('0');
    out.append(buf.data(), res.ptr);
}

void appendZeroPadded(std::string& out, unsigned long long value, int digits) {
    std::array<char, 24> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    for (int pad = digits - static_cast<int>(res.ptr - buf.data()); pad > 0; --pad) out.push_back('0');
    out.append(buf.data(), res.ptr);
}

void appendCsvText(std::string& out, std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out.append(text);
        return;
    }
    out.push_back('"');
    for (char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace strovik
