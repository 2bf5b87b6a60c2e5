// Stream bytes to source text, in the layout the assembler reads.
#include <cstring>
#include <stdexcept>
#include <string>

#include "content/asm/content_asm.h"
#include "ops/factory.h"
#include "ops/operator_table.h"
#include "content/asm/value_text.h"
#include "ops/operator_classes.h"
#include "platform/system/counted.h"

namespace zemb::contentasm {

namespace {

// Reads stream bytes back into source text in the layout the assembler reads. ByteReader walks the
// bytes with bounds checks and throws ByteError carrying the offset where reading failed.
// RecordWriter turns one operator record into text from the operator table's parameter roles.
// textureGroupText and sceneText follow the two stream layouts and reject bytes left over at the
// end. `disassemble` uses the given kind, or else tries both layouts and reports the error from
// whichever reading got further.
struct ByteError : std::runtime_error {
    ByteError(std::size_t o, const std::string& why) : std::runtime_error(why), offset(o) {}
    std::size_t offset;
};

// A cursor over a borrowed buffer. Every read first calls need, so running short throws ByteError
// at the current offset.
class ByteReader {
public:
    ByteReader(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
    std::size_t offset() const { return at_; }
    bool done() const { return at_ >= n_; }
    std::uint8_t byte(const char* what) {
        need(1, what);
        return d_[at_++];
    }
    int word(const char* what) {
        need(2, what);
        // Little-endian: the bytes 34 12 give 0x1234.
        int w = d_[at_] | (d_[at_ + 1] << 8);
        at_ += 2;
        return w;
    }
    // The 16-bit value is read as two's complement, so ffff gives -1.
    std::int16_t signedWord(const char* what) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(word(what))); }
    void need(std::size_t n, const char* what) const {
        if (n_ - at_ < n || at_ > n_) throw ByteError(at_, std::string("stream ends inside ") + what);
    }

private:
    const std::uint8_t* d_;
    std::size_t n_;
    std::size_t at_ = 0;
};

// Writes two lowercase hex digits per byte, high nibble first, so {0xa5, 0x01} gives "a501".
std::string hex(const std::uint8_t* b, int n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += digits[b[i] >> 4];
        s += digits[b[i] & 15];
    }
    return s;
}

// Backslash-escapes quotes and backslashes and writes newline as \n. Other bytes below 32 or from
// 127 up become \x plus two hex digits, so a tab becomes \x09.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c < 32 || c >= 127) {
            out += "\\x" + hex(&c, 1);
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

class RecordWriter {
public:
    // self is the object's index, so a node byte equal to it prints as "self". Texture groups pass
    // -1, which no byte equals.
    RecordWriter(ByteReader& r, int self, const std::string& indent) : r_(r), self_(self), indent_(indent) {}

    // Reads one record and returns its text; `category` receives the class's category.
    std::string read(std::uint32_t& category, std::uint8_t& type) {
        const std::size_t start = r_.offset();
        type = r_.byte("an operator record");
        const OperatorInfo* op = operatorInfo(type);
        if (!op) throw ByteError(start, "unknown operator type " + std::to_string(type));
        category = op->category;
        std::string line = operatorClassName(type);
        std::string tracks;
        for (int i = 0; i < op->paramCount; ++i) {
            const ParamInfo& p = op->params[i];
            std::string value = param(p);
            // Track parameters go on their own lines, indented four spaces past indent_, after the
            // operator's main line.
            if (p.role == ParamRole::ByteTrack || p.role == ParamRole::ScalarTrack || p.role == ParamRole::VectorTrack)
                tracks += "\n" + indent_ + "    " + p.name + "=" + value;
            else
                line += std::string(" ") + p.name + "=" + value;
        }
        return line + tracks;
    }

private:
    std::string param(const ParamInfo& p) {
        switch (p.role) {
        // The stored byte is shifted by p.offset before printing.
        case ParamRole::Byte: return std::to_string(r_.byte("a parameter") + p.offset);
        case ParamRole::Scaled: return formatSteps(r_.byte("a parameter"), p.scale);
        case ParamRole::Slot: return std::to_string(r_.byte("a parameter"));
        case ParamRole::Node: return node(r_.byte("a parameter"));
        case ParamRole::ParentNode: {
            std::uint8_t b = r_.byte("a parameter");
            // For a parent node, 255 prints as none.
            return b == 255 ? "none" : node(b);
        }
        case ParamRole::Axis: {
            std::uint8_t b = r_.byte("a parameter");
            // Axis bytes without a name in kAxes print as numbers.
            return nameOf(kAxes, b).value_or(std::to_string(b));
        }
        case ParamRole::Colour: {
            r_.need(3, "a colour");
            std::uint8_t c[3] = {r_.byte("a colour"), r_.byte("a colour"), r_.byte("a colour")};
            return "#" + hex(c, 3);
        }
        case ParamRole::Text: {
            int n = r_.word("a text length");
            // Text is a 2-byte little-endian length followed by that many bytes, all checked by
            // need before reading.
            r_.need(static_cast<std::size_t>(n), "a text");
            std::string s;
            for (int i = 0; i < n; ++i) s += static_cast<char>(r_.byte("a text"));
            return quoted(s);
        }
        default: return track(p.role);
        }
    }

    std::string node(std::uint8_t b) const { return b == self_ ? "self" : std::to_string(b); }

    std::string track(ParamRole role) {
        const std::size_t start = r_.offset();
        // The length counts the last-key byte, the flags byte and the items, so it must be at
        // least 2 and fit in the remaining bytes.
        const int length = r_.word("a track length");
        if (length < 2) throw ByteError(start, "track length " + std::to_string(length) + " is below 2");
        r_.need(static_cast<std::size_t>(length), "a track");
        const int lastKey = r_.byte("a track");
        const int flags = r_.byte("a track");
        const int itemBytes = role == ParamRole::ByteTrack ? 3 : 2;
        // A ByteTrack key is one 3-byte item (a signed word and a byte). A scalar key is two
        // 2-byte words, and a vector key is four.
        const int perKey = role == ParamRole::VectorTrack ? 4 : role == ParamRole::ScalarTrack ? 2 : 1;
        const int body = length - 2;
        if (body % itemBytes != 0 || (body / itemBytes) % perKey != 0)
            throw ByteError(start, "track of " + std::to_string(body) + " item bytes does not hold whole keys");
        // A vector track of 2 keys, for example, has a body of 2 * 4 * 2 = 16 bytes, length 18 and
        // last-key byte 1.
        const int keys = body / itemBytes / perKey;
        if (keys == 0) throw ByteError(start, "track without keys");
        if (keys - 1 != lastKey)
            throw ByteError(start, "track's last-key byte " + std::to_string(lastKey) + " disagrees with its " +
                                       counted(keys, "key"));
        // Only bit 0 is known; it prints as the `loop` prefix.
        if (flags > 1) throw ByteError(start, "track flags " + std::to_string(flags) + " have unknown bits");
        std::string out = flags ? "loop [" : "[";
        for (int k = 0; k < keys; ++k) {
            out += k ? " (" : "(";
            out += formatWord(r_.signedWord("a track"));
            if (role == ParamRole::ByteTrack) {
                out += ", " + formatUnit(r_.byte("a track"));
            } else {
                for (int c = 1; c < perKey; ++c) out += ", " + formatWord(r_.signedWord("a track"));
            }
            out += ")";
        }
        return out + "]";
    }

    ByteReader& r_;
    int self_;
    std::string indent_;
};

std::string textureGroupText(const std::uint8_t* data, std::size_t size) {
    ByteReader r(data, size);
    std::string out = "textures\n";
    // Layout: operator count, records, keep count, keep slots, and nothing after.
    const int count = r.byte("the operator count");
    for (int i = 0; i < count; ++i) {
        const std::size_t start = r.offset();
        std::uint32_t category = 0;
        std::uint8_t type = 0;
        // Texture records have no nodes of their own, so self is -1.
        std::string line = RecordWriter(r, -1, "").read(category, type);
        if (category != kTextureOperator)
            throw ByteError(start, std::string(operatorClassName(type)) + " is not a texture operator");
        out += line + "\n";
    }
    const int kept = r.byte("the keep list");
    out += "keep";
    for (int i = 0; i < kept; ++i) out += " " + std::to_string(r.byte("the keep list"));
    out += "\n";
    if (!r.done()) throw ByteError(r.offset(), "bytes after the keep list");
    return out;
}

std::string materialText(ByteReader& r, int index) {
    static const char* kColourNames[4] = {"diffuse", "ambient", "specular", "emissive"};
    // 24 bytes is a material with no stages: four colours, the power and four single bytes.
    r.need(24, "a material");
    // The index is printed as a comment because objects refer to materials by number.
    std::string out = "material  // " + std::to_string(index) + "\n";
    for (const char* name : kColourNames) {
        std::uint8_t c[4];
        for (auto& b : c) b = r.byte("a material");
        out += std::string("  ") + name + " #" + hex(c, 4) + "\n";
    }
    std::uint8_t p[4];
    for (auto& b : p) b = r.byte("a material");
    float power;
    std::memcpy(&power, p, 4);
    // NaN fails power == power, and infinities fall outside the bounds.
    if (!(power == power) || power > 3.4e38f || power < -3.4e38f)
        throw ByteError(r.offset() - 4, "material power is not a finite number");
    out += "  power " + formatFloat(power) + "\n";
    const int wireframe = r.byte("a material");
    const int opacity = r.byte("a material");
    const int blend = r.byte("a material");
    const int stages = r.byte("a material");
    // Wireframe is printed only when nonzero, since the assembler's default is 0.
    if (wireframe) out += "  wireframe " + std::to_string(wireframe) + "\n";
    out += "  opacity " + std::to_string(opacity) + "\n";
    out += "  blend " + nameOf(kBlendModes, blend).value_or(std::to_string(blend)) + "\n";
    for (int s = 0; s < stages; ++s) {
        r.need(6, "a material stage");
        std::uint8_t b[6];
        for (auto& x : b) x = r.byte("a material stage");
        // U and V are printed separately, so reassembling them gives the same two bytes.
        out += "  stage texture=" + std::to_string(b[5]) +
               " op=" + nameOf(kColourOps, b[0]).value_or(std::to_string(b[0])) +
               " coords=" + nameOf(kCoordSources, b[1]).value_or(std::to_string(b[1])) +
               " addressU=" + nameOf(kAddressModes, b[2]).value_or(std::to_string(b[2])) +
               " addressV=" + nameOf(kAddressModes, b[3]).value_or(std::to_string(b[3])) +
               " alpha=" + std::to_string(b[4]) + "\n";
    }
    return out + "end\n";
}

bool makesMesh(std::uint8_t type) {
    // The same four types as the assembler's kindOf, so the material byte is read exactly when the
    // assembler writes one.
    return type == BoxMeshOp::kType || type == CylinderMeshOp::kType || type == SphereMeshOp::kType ||
           type == CopyMeshOp::kType;
}

std::string objectText(ByteReader& r, int index) {
    std::string out = "object  // node " + std::to_string(index) + "\n";
    std::uint32_t category = 0;
    std::uint8_t type = 0;
    out += "  generator " + RecordWriter(r, index, "  ").read(category, type) + "\n";
    // Saved because `type` is overwritten by each modifier and animator read.
    const std::uint8_t generatorType = type;
    const int modifiers = r.byte("a modifier count");
    for (int i = 0; i < modifiers; ++i) out += "  modify " + RecordWriter(r, index, "  ").read(category, type) + "\n";
    const int animators = r.byte("an animator count");
    for (int i = 0; i < animators; ++i) out += "  animate " + RecordWriter(r, index, "  ").read(category, type) + "\n";
    if (makesMesh(generatorType)) out += "  material " + std::to_string(r.byte("a material number")) + "\n";
    return out + "end\n";
}

// Layout: material count, materials, object count, objects, and nothing after.
std::string sceneText(const std::uint8_t* data, std::size_t size) {
    ByteReader r(data, size);
    std::string out = "scene\n";
    const int materials = r.byte("the material count");
    for (int i = 0; i < materials; ++i) out += "\n" + materialText(r, i);
    const int objects = r.byte("the object count");
    for (int i = 0; i < objects; ++i) out += "\n" + objectText(r, i);
    if (!r.done()) throw ByteError(r.offset(), "bytes after the last object");
    return out;
}

}  // namespace

DisasmOutcome disassemble(const std::uint8_t* data, std::size_t size, std::optional<StreamKind> kind) {
    DisasmOutcome outcome;
    try {
        if (kind == StreamKind::TextureGroup) {
            outcome.text = textureGroupText(data, size);
        } else if (kind == StreamKind::Scene) {
            outcome.text = sceneText(data, size);
        } else {
            // Both readings may fail; the one that got further names the likelier fault.
            try {
                // If the group reading succeeds, its text is used and no scene reading is tried.
                outcome.text = textureGroupText(data, size);
            } catch (const ByteError& asGroup) {
                try {
                    outcome.text = sceneText(data, size);
                } catch (const ByteError& asScene) {
                    // On equal offsets the texture group's error is reported.
                    throw asScene.offset > asGroup.offset ? asScene : asGroup;
                }
            }
        }
        outcome.ok = true;
    } catch (const ByteError& e) {
        outcome.error = "offset " + std::to_string(e.offset) + ": " + e.what();
    }
    return outcome;
}

}  // namespace zemb::contentasm
