// Test helper: writes one key of a settings file over and over.
//   profile_writer PATH SECTION KEY COUNT   writes the values 1 .. COUNT, then ends
//   profile_writer PATH SECTION KEY 0       writes 1, 2, 3, ... until it is killed
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/private_profile.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: profile_writer PATH SECTION KEY COUNT\n");
        return 2;
    }
    const long count = std::strtol(argv[4], nullptr, 10);
    for (long i = 1; count == 0 || i <= count; ++i) {
        if (!platform::profile::Write(argv[2], argv[3], std::to_string(i), argv[1])) {
            std::fprintf(stderr, "profile_writer: write %ld failed\n", i);
            return 1;
        }
    }
    return 0;
}
