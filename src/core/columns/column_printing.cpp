#include "core/columns/column_model.hpp"
// A column's number as the CSV prints it.

#include "core/format/number_format.hpp"

namespace strovik::columns {

void appendPrinted(std::string& out, const Column& column, const Number& number) {
    appendFixed(out, number.value, number.decimals == column.decimals ? column.width : 0, number.decimals);
}

}  // namespace strovik::columns
