#pragma once
// The report's style sheet: system fonts only, plots side by side, and a
// print layout that fits the page on two sheets of A4 or Letter.

#include <string_view>

namespace strovik::report {

std::string_view pageStyle();

}  // namespace strovik::report
