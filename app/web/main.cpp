// The browser build's entry point. The player page calls it once the user has
// clicked "click to start" (or at once with ?autoplay), with the URL options
// as arguments; it returns as soon as the frame loop is scheduled.
#include "app/web/page_run.h"

int main(int argc, char** argv) {
    zemb::startPageRun(zemb::webOptionsOf(argc, argv));
    return 0;
}
