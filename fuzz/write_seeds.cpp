// fuzz_seeds TARGET DIR: writes the target's seed inputs (made from our own
// content and in code) into DIR as seed-0, seed-1, ...
#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/targets/fuzz_targets.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds TARGET DIR\n");
        return 2;
    }
    const zemb::fuzz::FuzzTarget* target = zemb::fuzz::findFuzzTarget(argv[1]);
    if (!target) {
        std::fprintf(stderr, "fuzz_seeds: no target named '%s'\n", argv[1]);
        return 2;
    }
    const auto seeds = target->seeds();
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(argv[2]) + "/seed-" + std::to_string(i);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        if (!out.flush()) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    std::printf("%zu seeds for %s\n", seeds.size(), argv[1]);
    return 0;
}
