#pragma once
// The workbook's table of texts that cells refer to by number: a text met
// again costs a short reference instead of its whole inline markup, so
// that much less XML goes through deflate. The table keeps every text it
// holds in memory, so it takes texts only up to a fixed budget; a text it
// does not take is written inline in its cell, which reads the same.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/sheet/unicode_text.hpp"

namespace strovik {

class SharedStrings {
public:
    // About 8 MB of texts and their markup, bookkeeping counted.
    static constexpr std::size_t kDefaultBudget = std::size_t{8} << 20;

    explicit SharedStrings(std::size_t budget = kDefaultBudget);

    // The number of the text `key` stands for (equal keys, equal texts),
    // added as `text` when new; nothing when the budget has no room for it.
    std::optional<std::uint32_t> find(std::string_view key) const;
    std::optional<std::uint32_t> add(std::string_view key, const UnicodeText& text);

    std::size_t size() const { return numbers_.size(); }
    // xl/sharedStrings.xml of every text taken, in number order.
    std::string partXml() const;

private:
    std::size_t budget_;
    std::size_t used_ = 0;
    std::unordered_map<std::string, std::uint32_t> numbers_;
    std::string items_;  // <si> elements, in number order
};

}  // namespace strovik
