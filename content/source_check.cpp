/*
 * Assembles content source text and reports problems, each tied to a source line. checkSource
 * stops at the first failure it meets: an assembly error, then a kind that differs from
 * `expected`. Otherwise streamProblems runs the scene check or the group reader on the assembled
 * bytes, and Assembled::lineAt maps each byte offset back to its line.
 */
#include "content/source_check.h"

#include <cstdlib>

#include "content/asm/echo_text.h"
#include "content/registry/register_operators.h"
#include "scene/scene_check.h"
#include "texture/group_file.h"

namespace zemb {

namespace {

// The group reader names a fault "offset N: reason"; the line of byte N then
// stands for the offset. Anything else belongs to the file's first line.
SourceProblem locateGroupFault(const contentasm::Assembled& result, const std::string& fault) {
    static const std::string kPrefix = "offset ";
    const std::size_t colon = fault.find(": ");
    // For "offset 12: bad count", strtoull reads 12 and must stop exactly at ": ". The problem
    // then goes to lineAt(12) with reason "bad count".
    if (fault.rfind(kPrefix, 0) == 0 && colon != std::string::npos) {
        char* end = nullptr;
        const unsigned long long offset = std::strtoull(fault.c_str() + kPrefix.size(), &end, 10);
        // Text such as "offset 12x: ..." fails the end check and falls through to line of byte 0
        // with the whole message.
        if (end == fault.c_str() + colon) return {result.lineAt(static_cast<std::size_t>(offset)), fault.substr(colon + 2)};
    }
    return {result.lineAt(0), fault};
}

std::vector<SourceProblem> streamProblems(const contentasm::Assembled& result) {
    // Operators are registered before the scene check or the group reader runs on the bytes.
    registerAllOperatorsOnce();
    std::vector<SourceProblem> problems;
    if (result.kind == contentasm::StreamKind::Scene) {
        for (const SceneProblem& p : checkScene(result.bytes.data(), result.bytes.size()))
            problems.push_back({result.lineAt(p.offset), p.message});
    } else if (const GroupFile file = parseGroupFile(result.bytes); !file.error.empty()) {
        problems.push_back(locateGroupFault(result, file.error));
    }
    return problems;
}

}  // namespace

SourceCheck checkSource(const std::string& text, std::optional<contentasm::StreamKind> expected) {
    SourceCheck check;
    contentasm::AsmOutcome outcome = contentasm::assemble(text, "");
    if (!outcome.ok) {
        check.problems.push_back({outcome.errorLine, outcome.errorReason});
        return check;
    }
    if (expected && outcome.result.kind != *expected) {
        check.problems.push_back({1, *expected == contentasm::StreamKind::Scene
                                         ? "expected a scene (the file starts with 'scene')"
                                         : "expected a texture group (the file starts with 'textures')"});
        return check;
    }
    check.problems = streamProblems(outcome.result);
    // Each reason is one line, whatever text of the stream it repeats.
    for (SourceProblem& p : check.problems) p.reason = contentasm::escapeControls(p.reason);
    // The result is kept even when stream problems were found, so callers must test ok() first.
    check.result = std::move(outcome.result);
    return check;
}

std::string sourceProblemText(const std::string& file, const SourceProblem& problem) {
    return file + ":" + std::to_string(problem.line) + ": " + problem.reason;
}

}  // namespace zemb
