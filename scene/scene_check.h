// Checks a scene stream for authors: the demo trusts its own streams, tools
// do not. Walks the stream as the builder would, without running anything.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zemb {

// One problem, at the byte offset of the field or record it concerns.
struct SceneProblem {
    std::size_t offset = 0;
    std::string message;
};

// Every problem of the stream: truncation, limits (64 materials, 3 stages),
// stage values (texture number, colour op, address modes), blend modes,
// operator types and categories per position (generator, modifier,
// animator), modifier targets and their modes and axes, node slot references (copy source, instance
// source, animated node and parent), material numbers, tracks whose keys are
// incomplete or whose times do not increase, a scene without a camera, and
// bytes after the last object. Empty when the stream is sound.
// Needs the operator classes registered (registerAllOperators).
std::vector<SceneProblem> checkScene(const std::uint8_t* data, std::size_t size);

// "offset N: message".
std::string problemText(const SceneProblem& problem);

// The problems for a person to read: the first `limit` as problemText, then
// "and N more" when there are others.
constexpr std::size_t kListedProblems = 20;
std::vector<std::string> problemLines(const std::vector<SceneProblem>& problems, std::size_t limit = kListedProblems);

}  // namespace zemb
