/*
 * Numbers each distinct key in order of arrival and gathers the matching <si> elements in one
 * string, which partXml wraps into the finished part. A number is the position of its element, so
 * the map and the string must grow together.
 */
#include "core/sheet/shared_strings.hpp"

#include "core/sheet/xml_text.hpp"

namespace strovik {

namespace {

// A hash node, its key's heap block and allocator slack, per text.
constexpr std::size_t kEntryCost = 96;

}  // namespace

SharedStrings::SharedStrings(std::size_t budget) : budget_(budget) {}

std::optional<std::uint32_t> SharedStrings::find(std::string_view key) const {
    const auto found = numbers_.find(std::string(key));
    if (found == numbers_.end()) return std::nullopt;
    return found->second;
}

std::optional<std::uint32_t> SharedStrings::add(std::string_view key, const UnicodeText& text) {
    if (const auto known = find(key)) return known;
    const std::size_t before = items_.size();
    items_ += needsSpacePreserved(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    appendXmlText(items_, text);
    items_ += "</t></si>";
    // The element is built in place to learn its size after escaping. If it does not fit, the
    // resize below removes it, so no element is left without a number.
    const std::size_t cost = kEntryCost + key.size() + (items_.size() - before);
    if (used_ + cost > budget_ || numbers_.size() >= UINT32_MAX) {
        items_.resize(before);
        return std::nullopt;
    }
    used_ += cost;
    // Taken before the emplace, so that the first text gets 0.
    const auto number = static_cast<std::uint32_t>(numbers_.size());
    numbers_.emplace(std::string(key), number);
    return number;
}

std::string SharedStrings::partXml() const {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" uniqueCount=\"";
    xml += std::to_string(numbers_.size());
    xml += "\">";
    xml += items_;
    xml += "</sst>";
    return xml;
}

}  // namespace strovik
