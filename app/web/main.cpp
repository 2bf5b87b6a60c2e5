// The browser build's entry point. index.html calls it once the user has
// clicked "click to start" (or at once with ?autoplay), with the URL options
// as arguments; it returns as soon as the frame loop is scheduled.
#include <cstdio>
#include <string>
#include <vector>

#include "app/web/page_run.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::vector<std::string> warnings;
    const zemb::WebOptions options = zemb::parseWebOptions(args, &warnings);
    for (const std::string& warning : warnings) std::printf("zemb: %s\n", warning.c_str());
    zemb::startPageRun(options);
    return 0;
}
