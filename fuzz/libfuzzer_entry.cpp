// The libFuzzer entry of one target, chosen at build time by ZEMB_FUZZ_TARGET.
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const zemb::fuzz::FuzzTarget* target = zemb::fuzz::findFuzzTarget(ZEMB_FUZZ_TARGET);
    if (!target) {
        std::fprintf(stderr, "no fuzz target named %s\n", ZEMB_FUZZ_TARGET);
        std::abort();
    }
    target->run(data, size);
    return 0;
}
