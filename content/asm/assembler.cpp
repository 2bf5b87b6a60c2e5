// Source files: a header word, then the statements of a texture group or a scene.
//
//   textures                      scene
//   PlasmaOp dest=0 ...           material [NAME]
//   ...                             diffuse #aarrggbb ... stage texture=3 ...
//   keep 3 4 5                    end
//                                 bpm 153.6   (optional: track times in beats)
//                                 object [NAME]
//                                   generator SphereMeshOp ...
//                                   modify SpikesOp target=self ...
//                                   animate NodeAnimatorOp node=self ...
//                                   material NAME
//                                 end
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>

#include "content/asm/content_asm.h"
#include "content/asm/echo_text.h"
#include "content/asm/record_asm.h"
#include "content/asm/value_text.h"
#include "ops/operator_classes.h"
#include "platform/system/counted.h"

namespace zemb::contentasm {

namespace {

// Turns statement lists into the byte streams the demo embeds. A texture group is a count byte,
// its texture operator records, then a keep list. A scene is a material count and its materials,
// then an object count and, for each object, its generator, modifiers, animators and, for mesh
// objects, a material number. `assemble` splits the text into statements, picks a path from the
// header word and turns any SourceError into the outcome's error fields. SceneAssembler works in
// two passes: `run` collects MaterialSource and ObjectSource entries, and `emit` writes them,
// resolving node and material references only then. Line marks are pushed as bytes are appended,
// so `Assembled::lineAt` can map any offset back to a source line.
const Token& word(const Statement& st, std::size_t i, const char* what) {
    if (i >= st.tokens.size()) throw SourceError(st.line, std::string("missing ") + what);
    return st.tokens[i];
}

// Rejects the first token past `count` and names it. For example, `end x` checked with count 1
// reports 'x' after 'end'.
void expectEnd(const Statement& st, std::size_t count) {
    if (st.tokens.size() > count)
        throw SourceError(st.tokens[count].line, "unexpected '" + st.tokens[count].text + "' after '" +
                                                     st.tokens[0].text + "'");
}

// Notes that the bytes appended from here on come from `line`.
void markLine(Assembled& out, int line) { out.lines.push_back({out.bytes.size(), line}); }

// Appends a record's bytes with its line marks.
void appendRecord(Assembled& out, const AssembledRecord& r) {
    // A record's mark offsets count from the start of its own bytes, so each is shifted by the
    // stream length before the bytes are appended. A mark at 3 in a record appended at offset 10
    // becomes 13.
    for (const LineMark& m : r.lines) out.lines.push_back({out.bytes.size() + m.offset, m.line});
    out.bytes.insert(out.bytes.end(), r.bytes.begin(), r.bytes.end());
}

// ---- texture groups ----

Assembled assembleTextures(const std::vector<Statement>& sts) {
    // Layout: operator count byte, the records, keep count byte, keep slots. The loop starts at 1
    // because sts[0] is the header, which `assemble` has already checked is a lone `textures`.
    Assembled out;
    out.kind = StreamKind::TextureGroup;
    // The header's mark covers the count byte at offset 0.
    markLine(out, sts[0].line);
    out.bytes.push_back(0);  // the operator count, set at the end
    std::vector<std::uint8_t> keep;
    int keepLine = 0;
    int count = 0;
    // `kept` makes the keep list single and last: a second keep line or any operator after it is
    // rejected.
    bool kept = false;
    for (std::size_t s = 1; s < sts.size(); ++s) {
        const Statement& st = sts[s];
        const Token& head = st.tokens[0];
        if (head.kind == TokenKind::Word && head.text == "keep") {
            if (kept) throw SourceError(st.line, "a second keep list");
            kept = true;
            keepLine = st.line;
            for (std::size_t i = 1; i < st.tokens.size(); ++i) {
                auto n = parseInteger(st.tokens[i].text);
                // Each slot must be a Number token that parses as an integer. A bare `keep` gives
                // an empty list, which passes these checks.
                if (st.tokens[i].kind != TokenKind::Number || !n)
                    throw SourceError(st.line, "keep lists slot numbers, not '" + st.tokens[i].text + "'");
                if (*n < 0 || *n >= kImageSlots)
                    throw SourceError(st.line, "slot " + std::to_string(*n) + " is out of range (image slots are 0 to 29)");
                keep.push_back(static_cast<std::uint8_t>(*n));
            }
            // The size is checked once the whole line is read, so the error reports the total
            // count.
            if (keep.size() > static_cast<std::size_t>(kMaxKeptImages))
                throw SourceError(st.line, "too many kept images: " + std::to_string(keep.size()) +
                                               " (the texture store holds 10)");
            continue;
        }
        if (kept) throw SourceError(st.line, "operators after the keep list");
        // Every statement other than `keep` is an operator record, and it must belong to the
        // texture category.
        AssembledRecord rec = assembleRecord(st, 0);
        if (rec.op->category != kTextureOperator)
            throw SourceError(st.line, std::string(operatorClassName(rec.op->type)) + " is a " +
                                           categoryName(rec.op->category) + ", not a texture operator");
        // The count lives in the single byte at offset 0, hence the limit of 255.
        if (++count > 255) throw SourceError(st.line, "more than 255 operators in one texture group");
        appendRecord(out, rec);
    }
    // When the source holds only `textures`, sts.back() is the header, so the error names the
    // header's line.
    if (!kept) throw SourceError(sts.back().line, "the texture group has no keep list");
    out.bytes[0] = static_cast<std::uint8_t>(count);
    // keepListOffset points at the keep count byte, directly after the last record.
    out.keepListOffset = out.bytes.size();
    // keepLine is set here, because the !kept check above has already thrown otherwise.
    markLine(out, keepLine);
    out.bytes.push_back(static_cast<std::uint8_t>(keep.size()));
    out.bytes.insert(out.bytes.end(), keep.begin(), keep.end());
    out.keptImages = static_cast<int>(keep.size());
    return out;
}

// ---- scenes ----

struct MaterialSource {
    // Settings of one material as parsed. Any setting the source leaves out keeps its default:
    // opacity 255, everything else zero.
    int line = 0;
    std::string name;
    std::uint8_t colours[4][4] = {};  // diffuse, ambient, specular, emissive: a r g b
    float power = 0.0f;
    std::uint8_t wireframe = 0, opacity = 255, blend = 0;
    // One 6-byte array per stage in source order. stageLines holds each stage's line at the same
    // index, for its line mark.
    std::vector<std::array<std::uint8_t, 6>> stages;
    std::vector<int> stageLines;
};

struct ObjectSource {
    // The records are assembled while the object is parsed. Their node bytes are patched later by
    // SceneAssembler::resolve, once every object is known.
    int line = 0;
    std::string name;
    AssembledRecord generator;
    std::vector<AssembledRecord> modifiers, animators;
    bool hasMaterial = false;
    int materialLine = 0;
    // Resolved to a material index by materialNumber during emit.
    std::string material;  // number or name
};

enum class NodeKind { Mesh, Other };

// Only these four generator types make a mesh. A mesh object must name a material and other
// objects must not, and node references that need a mesh check this kind.
NodeKind kindOf(std::uint8_t type) {
    return (type == BoxMeshOp::kType || type == CylinderMeshOp::kType || type == SphereMeshOp::kType ||
            type == CopyMeshOp::kType)
               ? NodeKind::Mesh
               : NodeKind::Other;
}

// Accepts either a word listed in `names` or a literal byte 0 to 255. Values without a name can
// therefore still be written as numbers.
int namedByte(const Token& t, const NamedValue* names, const char* what) {
    if (t.kind == TokenKind::Word) {
        if (auto v = valueOf(names, t.text)) return *v;
        throw SourceError(t.line, std::string("unknown ") + what + " '" + t.text + "'");
    }
    auto n = parseInteger(t.text);
    if (t.kind != TokenKind::Number || !n || *n < 0 || *n > 255)
        throw SourceError(t.line, std::string(what) + " '" + t.text + "' is not a name or a byte 0 to 255");
    return static_cast<int>(*n);
}

// Accepts a whole number from 0 to max. For the stage texture, max is kTextureCount - 1, giving 0
// to 9.
int plainByte(const Token& t, const char* what, int max = 255) {
    auto n = parseInteger(t.text);
    if (t.kind != TokenKind::Number || !n) throw SourceError(t.line, std::string(what) + " takes a whole number, not '" + t.text + "'");
    if (*n < 0 || *n > max)
        throw SourceError(t.line, std::string(what) + " " + std::to_string(*n) + " is out of range 0 to " + std::to_string(max));
    return static_cast<int>(*n);
}

std::array<std::uint8_t, 6> parseStage(const Statement& st) {
    // colour op, coordinate source, address u, address v, texture alpha, texture
    std::array<std::uint8_t, 6> s = {4, 0, 1, 1, 0, 0};
    bool haveTexture = false;
    std::size_t i = 1;
    while (i < st.tokens.size()) {
        const Token& key = st.tokens[i];
        // Settings are read three tokens at a time: key, '=', value. Keys may come in any order
        // and a later one overwrites an earlier one, so `address=A addressU=B` leaves U as B and V
        // as A.
        if (key.kind != TokenKind::Word || i + 1 >= st.tokens.size() || st.tokens[i + 1].text != "=")
            throw SourceError(key.line, "stage settings are written key=value, found '" + key.text + "'");
        if (i + 2 >= st.tokens.size()) throw SourceError(key.line, "stage setting '" + key.text + "' has no value");
        const Token& v = st.tokens[i + 2];
        if (key.text == "texture") {
            s[5] = static_cast<std::uint8_t>(plainByte(v, "stage texture", kTextureCount - 1));
            haveTexture = true;
        } else if (key.text == "op") {
            s[0] = static_cast<std::uint8_t>(namedByte(v, kColourOps, "colour operation"));
        } else if (key.text == "coords") {
            s[1] = static_cast<std::uint8_t>(namedByte(v, kCoordSources, "texture coordinate source"));
        } else if (key.text == "address") {
            s[2] = s[3] = static_cast<std::uint8_t>(namedByte(v, kAddressModes, "address mode"));
        } else if (key.text == "addressU") {
            s[2] = static_cast<std::uint8_t>(namedByte(v, kAddressModes, "address mode"));
        } else if (key.text == "addressV") {
            s[3] = static_cast<std::uint8_t>(namedByte(v, kAddressModes, "address mode"));
        } else if (key.text == "alpha") {
            s[4] = static_cast<std::uint8_t>(plainByte(v, "stage alpha"));
        } else {
            throw SourceError(key.line, "unknown stage setting '" + key.text +
                                            "' (texture, op, coords, address, addressU, addressV, alpha)");
        }
        i += 3;
    }
    // texture= is the one required key. Every other field keeps its default from `s` when its key
    // is absent.
    if (!haveTexture) throw SourceError(st.line, "a stage needs texture=N");
    return s;
}

void parseColour(const Statement& st, std::uint8_t out[4]) {
    expectEnd(st, 2);
    const Token& t = word(st, 1, "colour");
    if (t.kind != TokenKind::Colour || t.text.size() != 8)
        throw SourceError(st.line, "material colours are written #aarrggbb (alpha first), not '" + t.text + "'");
    // The token text must be exactly eight hex digits, taken two at a time into a, r, g, b. For
    // example, ff102030 gives {255, 16, 32, 48}.
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(std::stoi(t.text.substr(2 * i, 2), nullptr, 16));
}

// Starts at the `material` header at index s and returns the index of its `end`, so the caller's
// loop resumes after the block. Settings are written into m in place, and a repeated setting
// overwrites the earlier one.
std::size_t parseMaterial(const std::vector<Statement>& sts, std::size_t s, MaterialSource& m) {
    static const char* kColourNames[4] = {"diffuse", "ambient", "specular", "emissive"};
    for (++s; s < sts.size(); ++s) {
        const Statement& st = sts[s];
        const std::string& head = st.tokens[0].text;
        if (head == "end") {
            expectEnd(st, 1);
            return s;
        }
        bool colour = false;
        // A colour line is exactly its name plus one colour token; parseColour checks this.
        for (int c = 0; c < 4; ++c)
            if (head == kColourNames[c]) {
                parseColour(st, m.colours[c]);
                colour = true;
            }
        if (colour) continue;
        if (head == "stage") {
            // The stage count is limited to kMaxStages.
            if (m.stages.size() >= static_cast<std::size_t>(kMaxStages))
                throw SourceError(st.line, "a material has at most 3 stages");
            m.stages.push_back(parseStage(st));
            m.stageLines.push_back(st.line);
            continue;
        }
        // Every remaining setting takes exactly one value token.
        expectEnd(st, 2);
        const Token& v = word(st, 1, "value");
        if (head == "power") {
            auto d = parseReal(v.text);
            if (v.kind != TokenKind::Number || !d) throw SourceError(st.line, "power takes a number, not '" + v.text + "'");
            m.power = static_cast<float>(*d);
        } else if (head == "wireframe") {
            m.wireframe = static_cast<std::uint8_t>(plainByte(v, "wireframe"));
        } else if (head == "opacity") {
            m.opacity = static_cast<std::uint8_t>(plainByte(v, "opacity"));
        } else if (head == "blend") {
            m.blend = static_cast<std::uint8_t>(namedByte(v, kBlendModes, "blend mode"));
        } else {
            throw SourceError(st.line, "unknown material setting '" + head +
                                           "' (diffuse, ambient, specular, emissive, power, wireframe, opacity, "
                                           "blend, stage, end)");
        }
    }
    // When the statements run out before `end`, the error names the last statement's line.
    throw SourceError(sts[s - 1].line, "material without 'end'");
}

// Clock units in a minute: the demo clock counts two units a second.
constexpr double kClockUnitsPerMinute = 120.0;

// Walks an object body in the same way as parseMaterial and returns the index of its `end`.
// Records are assembled now with the time unit current at this point. The generator must come
// first and only once; modifier and animator counts are capped at 255 because each is emitted as
// one byte.
std::size_t parseObject(const std::vector<Statement>& sts, std::size_t s, ObjectSource& o, double timeUnit) {
    bool haveGenerator = false;
    for (++s; s < sts.size(); ++s) {
        const Statement& st = sts[s];
        const std::string& head = st.tokens[0].text;
        if (head == "end") {
            expectEnd(st, 1);
            if (!haveGenerator) throw SourceError(st.line, "object without a generator");
            return s;
        }
        if (head == "material") {
            expectEnd(st, 2);
            o.hasMaterial = true;
            o.materialLine = st.line;
            o.material = word(st, 1, "material").text;
            continue;
        }
        if (head != "generator" && head != "modify" && head != "animate")
            throw SourceError(st.line, "unknown object statement '" + head +
                                           "' (generator, modify, animate, material, end)");
        // Makes a bare `generator`, `modify` or `animate` fail as a missing operator.
        word(st, 1, "operator");
        AssembledRecord rec = assembleRecord(st, 1, timeUnit);
        const std::uint32_t cat = rec.op->category;
        const char* cls = operatorClassName(rec.op->type);
        if (head == "generator") {
            if (haveGenerator) throw SourceError(st.line, "an object has one generator");
            if (cat != kMeshGenerator && cat != kSceneObject)
                throw SourceError(st.line, std::string(cls) + " is a " + categoryName(cat) +
                                               "; a generator is a mesh generator or a scene object operator");
            o.generator = std::move(rec);
            haveGenerator = true;
        } else if (!haveGenerator) {
            throw SourceError(st.line, "the generator comes first in an object");
        } else if (head == "modify") {
            if (cat != kMeshModifier) throw SourceError(st.line, std::string(cls) + " is a " + categoryName(cat) + ", not a mesh modifier");
            if (o.modifiers.size() >= 255) throw SourceError(st.line, "more than 255 modifiers in one object");
            o.modifiers.push_back(std::move(rec));
        } else {
            if (cat != kAnimator) throw SourceError(st.line, std::string(cls) + " is a " + categoryName(cat) + ", not an animator");
            if (o.animators.size() >= 255) throw SourceError(st.line, "more than 255 animators in one object");
            o.animators.push_back(std::move(rec));
        }
    }
    throw SourceError(sts[s - 1].line, "object without 'end'");
}

class SceneAssembler {
public:
    // Reads `bpm` lines, `material ... end` blocks and `object ... end` blocks. The parse helpers
    // return the index of `end`, which is stored in s so the loop continues after the block. No
    // bytes are written until emit, after every object is known.
    Assembled run(const std::vector<Statement>& sts) {
        headerLine_ = sts[0].line;
        lastLine_ = sts.back().line;
        for (std::size_t s = 1; s < sts.size(); ++s) {
            const Statement& st = sts[s];
            const std::string& head = st.tokens[0].text;
            if (head == "bpm") {
                readBpm(st);
                continue;
            }
            if (head != "material" && head != "object")
                throw SourceError(st.line, "expected 'material', 'object' or 'bpm', found '" + head + "'");
            std::string name;
            // The optional name is a single token; expectEnd rejects anything further.
            if (st.tokens.size() > 1) name = st.tokens[1].text;
            expectEnd(st, 2);
            if (head == "material") {
                if (!objects_.empty()) throw SourceError(st.line, "materials come before the objects");
                if (materials_.size() >= static_cast<std::size_t>(kMaxMaterials))
                    throw SourceError(st.line, "more than 64 materials");
                MaterialSource m;
                m.line = st.line;
                m.name = name;
                // The entry is pushed before parsing so that parseMaterial fills the stored
                // element directly; objects are handled the same way below.
                materials_.push_back(std::move(m));
                s = parseMaterial(sts, s, materials_.back());
            } else if (head == "object") {
                if (objects_.size() >= 255) throw SourceError(st.line, "more than 255 objects");
                ObjectSource o;
                o.line = st.line;
                o.name = name;
                objects_.push_back(std::move(o));
                s = parseObject(sts, s, objects_.back(), timeUnit_);
            }
        }
        return emit();
    }

private:
    // `bpm N`: from here on, track times are beats at N beats per minute.
    void readBpm(const Statement& st) {
        expectEnd(st, 2);
        const Token& v = word(st, 1, "beats per minute");
        if (bpmLine_) throw SourceError(st.line, "a second bpm line (the first is on line " + std::to_string(bpmLine_) + ")");
        // Each object takes timeUnit_ when it is parsed. A bpm line after an object would
        // therefore leave the earlier tracks in clock units.
        if (!objects_.empty()) throw SourceError(st.line, "bpm comes before the objects, so every track reads the same way");
        auto bpm = parseReal(v.text);
        if (v.kind != TokenKind::Number || !bpm || !(*bpm >= 1.0 && *bpm <= 1000.0))
            throw SourceError(st.line, "bpm takes a number of beats per minute from 1 to 1000, not '" + v.text + "'");
        bpmLine_ = st.line;
        // For example, bpm 153.6 gives 120 / 153.6 = 0.78125 clock units per beat. Without a bpm
        // line, timeUnit_ stays 1.0.
        timeUnit_ = kClockUnitsPerMinute / *bpm;
    }

    // "self" maps to this object's index, and "none" to 255 where allowed. A number 0 to 255 is
    // used as is; otherwise the text is taken as the first object with that name. Because this
    // runs from emit, name lookup sees every object, so references may point forward; unnamed
    // objects can only be reached by number.
    int objectSlot(const NodeRef& ref, int self) const {
        if (ref.text == "self") return self;
        if (ref.noneAllowed && ref.text == "none") return 255;
        if (auto n = parseInteger(ref.text)) {
            if (*n < 0 || *n > 255) throw SourceError(ref.line, ref.what + ": node " + ref.text + " is out of range 0 to 255");
            if (ref.noneAllowed && *n == 255) return 255;
            return static_cast<int>(*n);
        }
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (!objects_[i].name.empty() && objects_[i].name == ref.text) return static_cast<int>(i);
        throw SourceError(ref.line, ref.what + ": no object named '" + ref.text + "'");
    }

    void resolve(AssembledRecord& rec, int self) const {
        for (const NodeRef& ref : rec.nodes) {
            int slot = objectSlot(ref, self);
            // The byte is patched before the checks; if a check throws, the whole assembly ends.
            rec.bytes[ref.byteIndex] = static_cast<std::uint8_t>(slot);
            if (slot == 255 && ref.noneAllowed) continue;
            // With 3 objects, for example, node 5 is rejected here.
            if (slot >= static_cast<int>(objects_.size()))
                throw SourceError(ref.line, ref.what + ": node " + std::to_string(slot) + " is not an object of this scene (" +
                                                counted(static_cast<long long>(objects_.size()), "object") + ")");
            const bool mesh = kindOf(objects_[slot].generator.op->type) == NodeKind::Mesh;
            if (ref.need != NodeNeed::AnyObject && !mesh)
                throw SourceError(ref.line, ref.what + ": node " + std::to_string(slot) + " is not a mesh");
            // The referenced object must have a lower index. Object 2 may copy object 0 or 1, but
            // not 2 or 3.
            if (ref.need == NodeNeed::EarlierMeshObject && slot >= self)
                throw SourceError(ref.line, ref.what + ": node " + std::to_string(slot) +
                                                " must come before the copy (it is built first)");
        }
    }

    // A number must be below the material count: with 2 materials, `material 2` fails. Any other
    // text is a name, and the first matching material wins; unnamed materials can only be reached
    // by number.
    int materialNumber(const ObjectSource& o) const {
        if (auto n = parseInteger(o.material)) {
            if (*n < 0 || *n >= static_cast<long>(materials_.size()))
                throw SourceError(o.materialLine, "material number " + o.material + " is not below the material count " +
                                                      std::to_string(materials_.size()));
            return static_cast<int>(*n);
        }
        for (std::size_t i = 0; i < materials_.size(); ++i)
            if (!materials_[i].name.empty() && materials_[i].name == o.material) return static_cast<int>(i);
        throw SourceError(o.materialLine, "no material named '" + o.material + "'");
    }

    // Each material is 16 colour bytes (a r g b for diffuse, ambient, specular, emissive), 4 power
    // bytes, then wireframe, opacity, blend and stage count. That makes 24 bytes, plus 6 per
    // stage, and each stage gets its own line mark.
    void emitMaterial(Assembled& a, const MaterialSource& m) const {
        std::vector<std::uint8_t>& out = a.bytes;
        markLine(a, m.line);
        for (const auto& c : m.colours) out.insert(out.end(), c, c + 4);
        std::uint8_t power[4];
        std::memcpy(power, &m.power, 4);  // little-endian hosts only
        out.insert(out.end(), power, power + 4);
        out.push_back(m.wireframe);
        out.push_back(m.opacity);
        out.push_back(m.blend);
        out.push_back(static_cast<std::uint8_t>(m.stages.size()));
        for (std::size_t i = 0; i < m.stages.size(); ++i) {
            markLine(a, m.stageLines[i]);
            out.insert(out.end(), m.stages[i].begin(), m.stages[i].end());
        }
    }

    Assembled emit() {
        Assembled out;
        out.kind = StreamKind::Scene;
        auto& b = out.bytes;
        markLine(out, headerLine_);  // the count; a problem of the whole scene lands here too
        b.push_back(static_cast<std::uint8_t>(materials_.size()));
        for (const auto& m : materials_) emitMaterial(out, m);
        // With no objects, the object count byte is attributed to the last source line.
        markLine(out, objects_.empty() ? lastLine_ : objects_.front().line);
        b.push_back(static_cast<std::uint8_t>(objects_.size()));
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            ObjectSource& o = objects_[i];
            const int self = static_cast<int>(i);
            // Records are resolved against this object's index, so "self" becomes i.
            resolve(o.generator, self);
            appendRecord(out, o.generator);
            // The modifier and animator count bytes are attributed to the object's header line.
            markLine(out, o.line);
            b.push_back(static_cast<std::uint8_t>(o.modifiers.size()));
            for (auto& r : o.modifiers) resolve(r, self), appendRecord(out, r);
            markLine(out, o.line);
            b.push_back(static_cast<std::uint8_t>(o.animators.size()));
            for (auto& r : o.animators) resolve(r, self), appendRecord(out, r);
            const bool mesh = kindOf(o.generator.op->type) == NodeKind::Mesh;
            // The material rule is checked after the records are written; a throw here discards
            // the output.
            if (mesh && !o.hasMaterial) throw SourceError(o.line, "a mesh object needs a material");
            if (!mesh && o.hasMaterial)
                throw SourceError(o.materialLine, std::string("a ") + operatorClassName(o.generator.op->type) +
                                                      " object makes no mesh and takes no material");
            if (mesh) {
                markLine(out, o.materialLine);
                b.push_back(static_cast<std::uint8_t>(materialNumber(o)));
            }
        }
        return out;
    }

    std::vector<MaterialSource> materials_;
    std::vector<ObjectSource> objects_;
    double timeUnit_ = 1.0;  // clock units per written track time
    // 0 means no bpm line has been seen yet; otherwise it holds that line for the duplicate error.
    int bpmLine_ = 0;
    int headerLine_ = 1, lastLine_ = 1;
};

}  // namespace

AsmOutcome assemble(const std::string& text, const std::string& fileName) {
    AsmOutcome outcome;
    try {
        std::vector<Statement> sts = splitStatements(text);
        // Reached when the text holds no statements at all.
        if (sts.empty()) throw SourceError(1, "empty source: expected 'textures' or 'scene'");
        const Statement& header = sts[0];
        // The header must be a single word.
        expectEnd(header, 1);
        if (header.tokens[0].text == "textures") {
            outcome.result = assembleTextures(sts);
        } else if (header.tokens[0].text == "scene") {
            outcome.result = SceneAssembler().run(sts);
        } else {
            throw SourceError(header.line, "expected 'textures' or 'scene', found '" + header.tokens[0].text + "'");
        }
        outcome.ok = true;
    } catch (const SourceError& e) {
        // The reason may repeat source text (a string with a newline escape in
        // it): escaped, it stays one line.
        outcome.errorLine = e.line;
        outcome.errorReason = escapeControls(e.what());
        // The full message, e.g. "scene.zsrc:12: reason", while errorLine and errorReason keep its
        // two parts.
        outcome.error = fileName + ":" + std::to_string(e.line) + ": " + outcome.errorReason;
    }
    return outcome;
}

int Assembled::lineAt(std::size_t offset) const {
    // The last mark at or before the offset; marks are in offset order.
    auto after = std::upper_bound(lines.begin(), lines.end(), offset,
                                  [](std::size_t o, const LineMark& m) { return o < m.offset; });
    // An offset before the first mark takes the first mark's line; with no marks at all the result
    // is 1.
    if (after == lines.begin()) return lines.empty() ? 1 : lines.front().line;
    return std::prev(after)->line;
}

}  // namespace zemb::contentasm
