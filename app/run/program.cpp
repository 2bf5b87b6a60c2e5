#include "app/run/program.h"

#include <cstdio>
#include <string>

#include "app/driver/demo_driver.h"
#include "app/run/capture.h"
#include "app/run/picture_options.h"
#include "content/content_dir.h"
#include "content/released_content.h"
#include "platform/debug/debug_output.h"
#include "platform/system/counted.h"
#include "platform/system/process_end.h"
#include "platform/system/program_file.h"

namespace zemb {

namespace {

std::function<void(int)> gBeforeEnd;

[[noreturn]] void finish(int code) {
    if (gBeforeEnd) gBeforeEnd(code);
    endProcess(code);
}

// --content DIR: every file read and checked before a window opens or a frame
// is written. Null for the embedded content; ends the process with 2 on a problem.
const ContentFiles* loadContent(const std::string& dir) {
    if (dir.empty()) return nullptr;
    static ContentLoad load = loadContentDirectory(dir);
    if (load.ok()) return &load.files;
    for (const std::string& error : load.errors) std::fprintf(stderr, "%s\n", error.c_str());
    std::fprintf(stderr, "zemb: the content in %s has %s; nothing was shown\n", dir.c_str(),
                 counted(static_cast<long long>(load.errors.size()), "problem").c_str());
    finish(2);
}

// A released program (zembtool release) carries its content at the end of its
// own file: checked as --content DIR checks it. Null when nothing is appended
// (the embedded content); ends the process with 2 when the content is damaged.
const ContentFiles* loadReleasedContent() {
    const ProgramFile self;
    if (!self.isOpen()) return nullptr;  // no file to look at: the embedded content
    static ReleasedContent found = findReleasedContent(
        self.size(), [&self](std::uint64_t offset, std::size_t count, std::uint8_t* into) {
            return self.read(offset, count, into);
        });
    if (found.state == ReleasedContent::State::None) return nullptr;
    std::string file = programFilePath();
    if (file.empty()) file = "this program";
    std::vector<std::string> problems;
    if (found.state == ReleasedContent::State::Damaged)
        problems.push_back(file + ": " + found.problem);
    else
        problems = checkReleasedContent(found, file);
    if (problems.empty()) return &found.files;
    for (const std::string& problem : problems) std::fprintf(stderr, "%s\n", problem.c_str());
    std::fprintf(stderr, "zemb: the content released in %s is damaged; nothing was shown (make it again with zembtool release)\n",
                 file.c_str());
    finish(2);
}

}  // namespace

void runProgram(int argc, char** argv, const ProgramModes& modes) {
    gBeforeEnd = modes.beforeEnd;
    const ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "zemb: %s. See 'zemb --help'.\n", parsed.error.c_str());
        finish(2);
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::fputs(usageText().c_str(), stdout);
        finish(0);
    }
    if (options.version) {
        std::printf("zemb %s\n", ZEMB_VERSION);
        finish(0);
    }
    if (options.headless && !modes.headless) {
        std::fprintf(stderr, "zemb: --headless runs on Linux only; --capture renders without a window\n");
        finish(2);
    }
    if (options.trace) setDebugTrace(true);
    if (const std::string error = checkRendererOffers(options); !error.empty()) {
        std::fprintf(stderr, "zemb: %s\n", error.c_str());
        finish(2);
    }
    setExitHandler([](int code) { finish(code); });
    // --content DIR wins over content released inside the program.
    const ContentFiles* content =
        options.contentDir.empty() ? loadReleasedContent() : loadContent(options.contentDir);
    if (options.capture) {
        CaptureRequest request{*options.capture, options.mode, options.geometryDetail, options.msaa};
        request.content = content;
        request.startTime = options.startTime;
        finish(runCapture(request));
    }
    if (options.headless) finish(modes.headless(options, content));
    finish(modes.interactive(options, content));
}

}  // namespace zemb
