#pragma once
// A name given by the user (a stick's folder) as a cell of a UTF-8 table
// and a part of one line of text: valid UTF-8, on one line, whatever bytes
// the name holds.

#include <string>
#include <string_view>

namespace strovik::text {

// `bytes` as they are where they are UTF-8 and no control; each byte of a
// control character (C0, DEL, C1) or of a line or paragraph separator
// (U+2028, U+2029), and each byte that is no part of valid UTF-8, written
// as "\xHH" (upper-case hex digits). A backslash stays as it is: Windows
// paths are made of them.
[[nodiscard]] std::string oneLineUtf8(std::string_view bytes);

}  // namespace strovik::text
