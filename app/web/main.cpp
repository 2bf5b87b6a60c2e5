// The browser build's entry point. The player page calls it once the user has
// clicked "click to start" (or at once with ?autoplay), with the URL options
// as arguments (a released page has handed its content over first); it
// returns as soon as the frame loop is scheduled.
#include "app/web/page_run.h"
#include "app/web/released_content.h"

int main(int argc, char** argv) {
    // A released page has handed its content over before this (zemb_page_content).
    zemb::startPageRun(zemb::webOptionsOf(argc, argv), zemb::releasedContentHooks());
    return 0;
}
