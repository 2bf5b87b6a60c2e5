// The page's URL options, handed to the program as arguments by index.html:
// `?part=N` becomes `--part N`, `?size=WxH` becomes `--size WxH`.
#pragma once

#include <string>
#include <vector>

namespace zemb {

struct WebOptions {
    int part = 1;  // first part, 1..6
    int width = 640, height = 480;
};

// Reads the arguments; a value that makes no sense is left at its default
// and described in `warnings`, so the page still plays.
WebOptions parseWebOptions(const std::vector<std::string>& args, std::vector<std::string>* warnings);

}  // namespace zemb
