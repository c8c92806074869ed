#pragma once
// Unicode text as the content of a workbook's XML elements. XML 1.0 cannot
// hold most control characters at all and turns a CR into a LF on reading,
// so those are written the way workbooks define for it: "_x" + four
// hexadecimal digits + "_" of the character's code ("_x0001_"). A text that
// holds such a pattern itself has its "_" written as "_x005F_", so that a
// reader gives back exactly the text written.

#include <string>

#include "core/sheet/unicode_text.hpp"

namespace strovik {

// Appends `text` escaped for an element's content.
void appendXmlText(std::string& out, const UnicodeText& text);

// True when a reader would drop `text`'s leading or trailing white space
// unless the element says xml:space="preserve".
bool needsSpacePreserved(const UnicodeText& text);

}  // namespace strovik
