// How a fuzz target reports a broken property: a message, then abort.
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"

void FuzzFailure(const char* what, size_t input_size) {
    std::fprintf(stderr, "fuzz property broken: %s (input of %zu bytes)\n", what, input_size);
    std::abort();
}
