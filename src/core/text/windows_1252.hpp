#pragma once
// The log's texts (VIN, firmware versions, customer codes, charger and
// monitor texts) are bytes with no encoding of their own. A spreadsheet on
// Windows opens such a CSV as Windows-1252, so that is how a person is
// shown them wherever text must be Unicode (the window, workbooks, the
// ride book): every byte maps to one character and nothing is lost.

#include <string>
#include <string_view>

namespace strovik::text {

// The character a byte stands for in Windows-1252. The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control of the same number, as Windows itself decodes them.
[[nodiscard]] char32_t windows1252Char(unsigned char byte);

// `bytes` decoded as Windows-1252 and encoded as UTF-8: always valid UTF-8,
// whatever the bytes. Control characters are kept; how they are shown is
// the caller's (an XML writer escapes them, a window shows them visibly).
[[nodiscard]] std::string windows1252ToUtf8(std::string_view bytes);

// As windows1252ToUtf8, with every control character (C0, DEL and C1)
// shown as "\xHH" of its code, for texts a person reads on screen.
[[nodiscard]] std::string windows1252ToDisplayUtf8(std::string_view bytes);

// Appends `c` to `out` as UTF-8 (a code point at most U+10FFFF that is not a
// surrogate).
void appendUtf8(std::string& out, char32_t c);

}  // namespace strovik::text
