// xmgen: writes the demo's XM module from a readable score (content/music/).
//   xmgen SCORE.txt --out FILE.xm
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "content/score/score.h"

int main(int argc, char** argv) {
    // Exactly three arguments are accepted, with --out in the middle; any other shape, including
    // extra options, is a usage error with exit code 2.
    if (argc != 4 || std::strcmp(argv[2], "--out") != 0) {
        std::fprintf(stderr, "usage: xmgen SCORE.txt --out FILE.xm\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "xmgen: cannot read %s\n", argv[1]);
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        zemb::xmgen::Module module = zemb::xmgen::composeModule(text);
        std::vector<std::uint8_t> bytes = zemb::xmgen::writeXm(module);
        std::ofstream out(argv[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // This check also catches an output file that failed to open, since writing to an unopened
        // stream sets its failure state; write failures exit with 1, input problems with 2.
        if (!out) {
            std::fprintf(stderr, "xmgen: cannot write %s\n", argv[3]);
            return 1;
        }
    } catch (const zemb::xmgen::ScoreError& e) {
        std::fprintf(stderr, "%s:%d: %s\n", argv[1], e.line, e.what());
        return 2;
    }
    return 0;
}
