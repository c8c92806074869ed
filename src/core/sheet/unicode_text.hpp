#pragma once
// Text a workbook can hold: valid UTF-8 by construction. It is made only by
// decoding a log's bytes as Windows-1252 (every byte is a character) or
// from UTF-8 that was checked, so that no byte sequence of a log can reach
// a workbook's XML as anything but characters.

#include <optional>
#include <string>
#include <string_view>

namespace strovik {

class UnicodeText {
public:
    UnicodeText() = default;

    // The log's bytes, each taken as the Windows-1252 character it stands for.
    static UnicodeText fromWindows1252(std::string_view bytes) {
        UnicodeText text;
        text.assignWindows1252(bytes);
        return text;
    }
    // Nothing when `utf8` is not valid UTF-8 (an overlong form, a
    // surrogate, a code beyond U+10FFFF or a cut sequence).
    static std::optional<UnicodeText> fromUtf8(std::string_view utf8);

    // As fromWindows1252, into this text's own storage (kept between cells).
    void assignWindows1252(std::string_view bytes);

    std::string_view utf8() const { return utf8_; }
    bool empty() const { return utf8_.empty(); }

private:
    std::string utf8_;
};

// True when `bytes` is valid UTF-8.
bool isValidUtf8(std::string_view bytes);

}  // namespace strovik
