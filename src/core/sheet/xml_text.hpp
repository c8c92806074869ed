#pragma once
// Unicode text as the content of a workbook's XML elements. XML 1.0 cannot
// hold most control characters at all, so those are written the way
// workbooks define for it: "_x" + four hexadecimal digits + "_" of the
// character's code ("_x0001_"). A CR is written as the reference "&#13;",
// which every XML parser gives back as a CR (a CR written as it is becomes
// a LF, and a CR escaped the workbook way is left as "_x000D_" by readers
// that undo no escapes, such as openpyxl).

#include <string>

#include "core/sheet/unicode_text.hpp"

namespace strovik {

// Appends `text` escaped for an element's content. A text that holds such
// a pattern itself has its "_" written as "_x005F_", so that a reader that
// undoes escapes gives back exactly the text written.
void appendXmlText(std::string& out, const UnicodeText& text);

// Appends the content of a cell's inline text (<is>): one <t> element; or,
// for a text that holds what a reader would take for an escape ("_x0041_"),
// rich-text runs (<r><t>) cut inside each such pattern, so that no element
// holds it whole. Readers undo escapes element by element, and those that
// undo none (openpyxl) join the runs: both give back the text written,
// where "_x005F_" would be read back as it stands by the latter.
void appendInlineText(std::string& out, const UnicodeText& text);

// True when a reader would drop `text`'s leading or trailing white space
// unless the element says xml:space="preserve".
bool needsSpacePreserved(const UnicodeText& text);

}  // namespace strovik
