// The readable score: instruments, channels and six sections of eight bars,
// turned into the module's patterns. The format is described at the top of
// content/music/score.txt.
#pragma once

#include <stdexcept>
#include <cstdint>
#include <string>
#include <vector>

#include "content/score/xm_module.h"

namespace zemb::xmgen {

// A score error: the line and the reason.
struct ScoreError : std::runtime_error {
    ScoreError(int l, const std::string& reason) : std::runtime_error(reason), line(l) {}
    int line;
};

// Reads a score and composes the module (patterns, orders, instruments).
// Throws ScoreError.
Module composeModule(const std::string& scoreText);

// Composes the module as XM bytes without throwing (for a program built with
// exception catching only here): the bytes, or the problem's line and reason.
struct ComposedXm {
    std::vector<std::uint8_t> bytes;  // empty when the score has a problem
    int line = 0;
    std::string error;
};
ComposedXm composeXm(const std::string& scoreText);

}  // namespace zemb::xmgen
