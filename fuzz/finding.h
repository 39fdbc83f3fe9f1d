#pragma once

#include <string_view>

namespace varnostelk::fuzz {

// Reports input that broke a promise of the program (a wrong outcome rather than a crash) and
// aborts, so that libFuzzer keeps the input and a replay fails.
[[noreturn]] void reportFinding(std::string_view what, std::string_view detail = {});

}  // namespace varnostelk::fuzz
