#pragma once

#include <cstddef>
#include <cstdint>

// The entry point every harness defines. libFuzzer calls it with each input it makes; the
// replay program calls it with each file of a corpus.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
