// A content source checked as the demo reads it: assembled, then the checks
// of the stream's reader (scene check for a scene, the group reader for a
// texture group), each problem at the source line that wrote its bytes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/asm/content_asm.h"

namespace zemb {

// One problem of a source: its line and the reason.
struct SourceProblem {
    int line = 1;
    std::string reason;
};

struct SourceCheck {
    contentasm::Assembled result;         // the bytes, when there are no problems
    std::vector<SourceProblem> problems;  // in stream order; an assembly error is the only one
    bool ok() const { return problems.empty(); }
};

// Assembles and checks `text`. With `expected`, a source of the other kind is
// a problem on line 1.
SourceCheck checkSource(const std::string& text, std::optional<contentasm::StreamKind> expected = {});

// "FILE:LINE: reason".
std::string sourceProblemText(const std::string& file, const SourceProblem& problem);

}  // namespace zemb
