#pragma once

#include <string_view>

namespace varnostelk {

// The version the banner of every listing and --version show.
inline constexpr std::string_view programVersion = "2.1";

}  // namespace varnostelk
