// Test helper: writes a settings file over and over.
//   profile_writer PATH SECTION KEY COUNT        writes the values 1 .. COUNT to KEY, then ends
//   profile_writer PATH SECTION KEY 0            writes 1, 2, 3, ... until it is killed
//   profile_writer PATH SECTION KEY COUNT keys   writes i to the key KEY<i> for i = 1 .. COUNT,
//                                                so that every lost update stays visible
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings/profile_file.h"

int main(int argc, char** argv) {
    if (argc != 5 && !(argc == 6 && std::strcmp(argv[5], "keys") == 0)) {
        std::fprintf(stderr, "usage: profile_writer PATH SECTION KEY COUNT [keys]\n");
        return 2;
    }
    const bool distinct_keys = argc == 6;
    const long count = std::strtol(argv[4], nullptr, 10);
    for (long i = 1; count == 0 || i <= count; ++i) {
        const std::string key = distinct_keys ? argv[3] + std::to_string(i) : argv[3];
        if (!config::profile::Write(argv[2], key, std::to_string(i), argv[1])) {
            std::fprintf(stderr, "profile_writer: write %ld failed\n", i);
            return 1;
        }
    }
    return 0;
}
