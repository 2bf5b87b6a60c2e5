/*
 * Builds the authors' operator reference from kOperatorTable in two forms. kindOf and rangeOf turn
 * each parameter's role, limits and scale into its kind and range text. Both the Markdown writer
 * and the JSON writer call them, so the two forms say the same thing. operatorReference walks the
 * categories in a fixed order and writes each matching class through writeClass;
 * operatorReferenceJson keeps table order and escapes every string through quoted.
 */
#include "content/asm/reference.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "content/asm/value_text.h"
#include "ops/operator_table.h"

namespace zemb::contentasm {

namespace {

const char* kindOf(ParamRole role) {
    switch (role) {
        case ParamRole::Byte: return "byte";
        case ParamRole::Scaled: return "scaled byte";
        case ParamRole::Slot: return "image slot";
        case ParamRole::Node: return "node";
        case ParamRole::ParentNode: return "node or none";
        case ParamRole::Axis: return "axis";
        case ParamRole::Colour: return "colour";
        case ParamRole::Text: return "text";
        case ParamRole::ByteTrack: return "byte track";
        case ParamRole::ScalarTrack: return "word track";
        case ParamRole::VectorTrack: return "vector track";
    }
    // Reached only for a role value outside the listed cases, which then prints as an empty kind.
    return "";
}

std::string rangeOf(const ParamInfo& p) {
    switch (p.role) {
        case ParamRole::Byte: return std::to_string(p.min) + "–" + std::to_string(p.max);
        case ParamRole::Scaled:
            // Limits are stored as whole steps and shown through formatSteps: min 0, max 10 and
            // scale 0.5 give "0–5 in steps of 0.5".
            return formatSteps(p.min, p.scale) + "–" + formatSteps(p.max, p.scale) + " in steps of " +
                   formatSteps(1, p.scale);
        case ParamRole::Slot: return "0–29";
        case ParamRole::Node: return "object number, name or `self`";
        case ParamRole::ParentNode: return "object number, name, `self` or `none`";
        case ParamRole::Axis: return "`x`, `y`, `z`";
        case ParamRole::Colour: return "`#rrggbb`";
        case ParamRole::Text: return "0–255 characters";
        case ParamRole::ByteTrack:
            // A positive lowest is a fraction of 1, turned into the nearest byte (times 255, plus
            // 0.5, truncated) and printed as formatUnit shows that byte; otherwise the range
            // starts at 0.
            return p.lowest > 0 ? "`[(time, value)…]`, value " + formatUnit(static_cast<std::uint8_t>(p.lowest * 255 + 0.5)) + "–1"
                                : "`[(time, value)…]`, value 0–1";
        case ParamRole::ScalarTrack:
            // A lowest at or below -1e8 means no lower bound. Otherwise it is shown as the word it
            // becomes at 64 per unit, so lowest -2 gives word -128 and "value ≥ -2".
            return p.lowest > -1e8 ? "`[(time, value)…]`, value ≥ " + formatWord(static_cast<std::int16_t>(p.lowest * 64))
                                   : "`[(time, value)…]`";
        case ParamRole::VectorTrack: return "`[(time, x, y, z)…]`";
    }
    return "";
}

const char* headingOf(OperatorCategory category) {
    switch (category) {
        case kTextureOperator: return "Texture operators (texture groups)";
        case kMeshGenerator: return "Mesh generators (`generator`)";
        case kMeshModifier: return "Mesh modifiers (`modify`)";
        case kAnimator: return "Animators (`animate`)";
        case kSceneObject: return "Scene objects (`generator`)";
    }
    return "Operators";
}

void writeClass(std::string& out, const OperatorInfo& op) {
    out += std::string("**") + op.name + "** (type " + std::to_string(op.type) + ")";
    // A class without parameters gets one line instead of an empty table.
    if (op.paramCount == 0) {
        out += ": no parameters.\n\n";
        return;
    }
    out += "\n\n| parameter | kind | range | unit | meaning |\n|---|---|---|---|---|\n";
    for (int i = 0; i < op.paramCount; ++i) {
        const ParamInfo& p = op.params[i];
        out += std::string("| `") + p.name + "` | " + kindOf(p.role) + " | " + rangeOf(p) + " | " + p.unit + " | " +
               p.meaning + " |\n";
    }
    out += "\n";
}

const char* categoryOf(OperatorCategory category) {
    switch (category) {
        case kTextureOperator: return "texture operator";
        case kMeshGenerator: return "mesh generator";
        case kMeshModifier: return "mesh modifier";
        case kAnimator: return "animator";
        case kSceneObject: return "scene object";
    }
    return "";
}

// A JSON string: quotes, backslashes and control characters escaped.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string operatorReferenceJson() {
    std::string out = "[";
    for (const OperatorInfo& op : kOperatorTable) {
        // out starts as "[", so a size above 1 means an object is already written and needs a
        // separating comma.
        if (out.size() > 1) out += ",";
        out += "{\"name\":" + quoted(op.name) + ",\"type\":" + std::to_string(op.type) +
               ",\"category\":" + quoted(categoryOf(op.category)) + ",\"params\":[";
        for (int i = 0; i < op.paramCount; ++i) {
            const ParamInfo& p = op.params[i];
            out += std::string(i ? "," : "") + "{\"name\":" + quoted(p.name) + ",\"kind\":" + quoted(kindOf(p.role)) +
                   ",\"range\":" + quoted(rangeOf(p)) + ",\"unit\":" + quoted(p.unit) + ",\"meaning\":" +
                   quoted(p.meaning) + "}";
        }
        out += "]}";
    }
    return out + "]";
}

std::string operatorReference() {
    std::string text;
    // Headings follow this list, not table order, and a category with no classes still gets its
    // heading.
    const OperatorCategory order[] = {kTextureOperator, kMeshGenerator, kMeshModifier, kAnimator, kSceneObject};
    for (OperatorCategory category : order) {
        text += std::string("### ") + headingOf(category) + "\n\n";
        for (const OperatorInfo& op : kOperatorTable)
            if (op.category == category) writeClass(text, op);
    }
    while (text.size() > 1 && text[text.size() - 1] == '\n' && text[text.size() - 2] == '\n') text.pop_back();
    // writeClass ends each class with a blank line, so the loop above pops newlines until the text
    // ends in a single one: "…|\n\n" becomes "…|\n".
    return text;
}

}  // namespace zemb::contentasm
