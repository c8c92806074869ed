#pragma once
// Text put into the report's HTML. Whatever a log's bytes hold, they end
// up as character data: no byte can open a tag, close an attribute or
// start an entity.

#include <string>
#include <string_view>

namespace strovik::report {

// UTF-8 text with &, <, >, " and ' written as character references.
std::string escapeHtml(std::string_view utf8);

// A log's text (bytes, Windows-1252), decoded, its control characters
// shown as \xHH, and escaped.
std::string logTextHtml(std::string_view bytes);

}  // namespace strovik::report
