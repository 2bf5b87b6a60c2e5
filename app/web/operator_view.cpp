// The editor's operator panel: a texture group's source cut after one of its
// operators, run as `zembtool texture run` runs a group file, and the slot
// that operator wrote handed to the page to draw.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "content/asm/echo_text.h"
#include "content/asm/zsrc_lexer.h"
#include "content/registry/register_operators.h"
#include "content/source_check.h"
#include "texture/group_file.h"
#include "texture/image_slot.h"
#include "texture/texture_group.h"

namespace {

const char* handBack(std::string text) {
    static std::string held;
    held = std::move(text);
    return held.c_str();
}

// The pixels of the last slot shown (blue, green, red, alpha; row 0 first).
std::vector<std::uint8_t>& shownPixels() {
    static std::vector<std::uint8_t> pixels(zemb::kImageBytes);
    return pixels;
}

// The operator statement at or before `line` in a texture group source: its
// first and last lines, its number among the operators (from 1) and how many
// operators there are. False when no operator starts at or before `line`.
struct OperatorAt {
    int firstLine = 0, lastLine = 0, number = 0, count = 0;
    std::string name;
};

bool findOperator(const std::vector<zemb::contentasm::Statement>& sts, int line, OperatorAt& found) {
    bool have = false;
    for (std::size_t s = 1; s < sts.size(); ++s) {
        const auto& st = sts[s];
        if (st.tokens[0].text == "keep") break;
        ++found.count;
        if (st.line > line) continue;
        have = true;
        found.firstLine = st.line;
        found.lastLine = st.tokens.back().line;
        found.number = found.count;
        found.name = st.tokens[0].text;
    }
    return have;
}

// The source's lines 1..`lastLine`, then an empty keep list: the group cut after that line's operator.
std::string cutAfter(const std::string& text, int lastLine) {
    std::size_t end = 0;
    for (int line = 0; line < lastLine && end != std::string::npos; ++line) {
        end = text.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    std::string cut = text.substr(0, end == std::string::npos ? text.size() : end);
    if (!cut.empty() && cut.back() != '\n') cut += '\n';
    return cut + "keep\n";
}

// Runs the cut group with the slot bank saved around it, so that whatever the
// page's own build has in the slots is left as it was.
std::string runCut(const zemb::GroupFile& file, int slot) {
    static std::vector<std::uint8_t> saved(zemb::kImageBytes * zemb::kSlotCount);
    for (int s = 0; s < zemb::kSlotCount; ++s)
        std::memcpy(&saved[s * zemb::kImageBytes], zemb::imageSlot(s).bytes(), zemb::kImageBytes);
    const std::string error = zemb::runGroupOperators(file.group);
    if (error.empty()) std::memcpy(shownPixels().data(), zemb::imageSlot(slot).bytes(), zemb::kImageBytes);
    for (int s = 0; s < zemb::kSlotCount; ++s)
        std::memcpy(zemb::imageSlot(s).bytes(), &saved[s * zemb::kImageBytes], zemb::kImageBytes);
    return error;
}

std::string problem(int line, const std::string& reason) {
    return "problem\t" + std::to_string(line) + "\t" + zemb::contentasm::escapeControls(reason);
}

}  // namespace

// The texture after the operator at or before `line` (1-based) of texture group
// source `text`: "ok<tab>SLOT<tab>CLASS<tab>FIRST LINE<tab>NUMBER<tab>COUNT<tab>COST",
// the slot's pixels then at zemb_edit_operator_pixels(); "none" when no operator
// stands there; "problem<tab>LINE<tab>REASON" when the cut group does not stand.
extern "C" EMSCRIPTEN_KEEPALIVE const char* zemb_edit_operator_view(const char* text, int line) {
    if (!text) return handBack("none");
    const std::string source = text;
    std::vector<zemb::contentasm::Statement> sts;
    try {
        sts = zemb::contentasm::splitStatements(source);
    } catch (const zemb::contentasm::SourceError& e) {
        return handBack(problem(e.line, e.what()));
    }
    if (sts.empty() || sts[0].tokens[0].text != "textures") return handBack("none");
    OperatorAt at;
    if (!findOperator(sts, line, at)) return handBack("none");

    const zemb::SourceCheck check = zemb::checkSource(cutAfter(source, at.lastLine), zemb::contentasm::StreamKind::TextureGroup);
    if (!check.ok()) return handBack(problem(check.problems[0].line, check.problems[0].reason));
    zemb::registerAllOperatorsOnce();
    const zemb::GroupFile file = zemb::parseGroupFile(check.result.bytes);
    if (!file.error.empty()) return handBack(problem(at.firstLine, file.error));

    // The last record, the cut operator's: its type byte, then parameter 0, the slot it writes.
    const auto& marks = check.result.lines;
    const auto mark = std::find_if(marks.begin(), marks.end(),
                                   [&](const auto& m) { return m.line == at.firstLine && m.offset > 0; });
    if (mark == marks.end() || mark->offset + 1 >= check.result.keepListOffset)
        return handBack(problem(at.firstLine, "no record for this operator"));
    const int slot = check.result.bytes[mark->offset + 1];
    if (!zemb::isSlotIndex(slot)) return handBack(problem(at.firstLine, "slot " + std::to_string(slot) + " is not below 30"));
    if (std::string error = runCut(file, slot); !error.empty()) return handBack(problem(at.firstLine, error));
    return handBack("ok\t" + std::to_string(slot) + "\t" + at.name + "\t" + std::to_string(at.firstLine) + "\t" +
                    std::to_string(at.number) + "\t" + std::to_string(at.count) + "\t" + std::to_string(file.cost));
}

// The pixels of the slot the last zemb_edit_operator_view showed: 256 x 256, blue, green, red, alpha.
extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* zemb_edit_operator_pixels() { return shownPixels().data(); }
