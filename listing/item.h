#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

namespace varnostelk {

// One item of a write statement: an integer, a real, a short real or a text. A text item
// refers to characters that outlive the statement.
using Item = std::variant<std::int32_t, double, float, std::string_view>;

}  // namespace varnostelk
