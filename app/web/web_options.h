// The page's URL options, handed to the program as arguments by the player
// page: `?part=N` becomes `--part N`, `?size=WxH` becomes `--size WxH`.
#pragma once

#include <string>
#include <vector>

namespace zemb {

// The sides a page's picture may have, in pixels. The page's script is built
// with these two numbers (web/build.mjs reads them from here) to fit its
// canvas to the size the program will take.
constexpr int kMinPageSide = 64;
constexpr int kMaxPageSide = 4096;

struct WebOptions {
    int part = 1;  // first part, 1..6
    int width = 640, height = 480;
};

// Reads the arguments; a value that makes no sense is left at its default
// and described in `warnings`, so the page still plays.
WebOptions parseWebOptions(const std::vector<std::string>& args, std::vector<std::string>* warnings);

// The program's own arguments read, each warning printed ("zemb: ...") on stdout.
WebOptions webOptionsOf(int argc, char** argv);

}  // namespace zemb
