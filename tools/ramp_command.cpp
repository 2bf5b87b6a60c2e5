// zembtool ramp: the gamma ramp one frame computes when every clock reading is T.
#include <cstdio>
#include <string>

#include "app/driver/gamma_ramp.h"
#include "platform/random/random.h"
#include "tools/command.h"

namespace zemb::tool {
namespace {

constexpr const char* kUsage =
    "usage: zembtool ramp --t T [--second-pass] [--seed S]\n\n"
    "Prints the gamma ramp of one frame whose clock readings are all T (clock units),\n"
    "as {\"red\":[256 integers],\"green\":[...],\"blue\":[...]}.\n"
    "  --second-pass  the second run-through's random ramp (srand(S) first; S defaults to 1)\n";

// Prints one channel's 256 values as a JSON array under its name. A comma follows unless it is the
// last channel.
void printChannel(const char* name, const WORD* values, bool last) {
    std::printf("\"%s\":[", name);
    for (int i = 0; i < 256; ++i) std::printf(i ? ",%u" : "%u", values[i]);
    std::printf(last ? "]" : "],");
}

int runRamp(const Args& args) {
    double t = 0;
    const std::string* tText = optionValue(args, "--t");
    if (!tText || !parseDouble(*tText, t)) return usageError("ramp", "--t needs a number (clock units)");
    long seed = 1;
    if (const std::string* s = optionValue(args, "--seed"); s && !parseInt(*s, seed))
        return usageError("ramp", "--seed needs an integer");
    // Rejects any argument other than the three known ones; the word after --t or --seed is
    // skipped as that option's value.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--t" || a == "--seed") {
            ++i;
        } else if (a != "--second-pass") {
            return usageError("ramp", "unknown argument '" + a + "'");
        }
    }
    const bool secondPass = hasFlag(args, "--second-pass");
    // The random generator is seeded only for the second pass, so the same S gives the same random
    // ramp on every run.
    if (secondPass) srand(static_cast<std::uint32_t>(seed));

    float time = static_cast<float>(t);
    D3DGAMMARAMP ramp{};
    // The clock reader returns the float its context points to, so every clock reading in the
    // frame is T. `time` outlives the call because it is a local of this function.
    computeGammaRamp(ramp, {[](void* c) { return *static_cast<float*>(c); }, &time}, secondPass);
    std::printf("{");
    printChannel("red", ramp.red, false);
    printChannel("green", ramp.green, false);
    printChannel("blue", ramp.blue, true);
    std::printf("}\n");
    return kExitOk;
}

}  // namespace

ZEMB_TOOL_COMMAND("ramp", "print the gamma ramp of one frame at a clock time", kUsage, runRamp);

}  // namespace zemb::tool
