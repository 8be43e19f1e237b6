// The entry point every fuzz target defines, as libFuzzer calls it; the standalone driver calls
// the same function.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

// Reports a broken property with the input's size and stops, so that the driver (or libFuzzer)
// keeps the input that broke it.
[[noreturn]] void FuzzFailure(const char* what, size_t input_size);
