/*
 * Turns one operator statement into record bytes. ParamReader splits the tokens after the operator
 * name into values, each with an optional `name =` label; a value is either one token or a
 * bracketed track of parenthesised keys. assembleRecord places the values by parameter index and
 * checks unknown names, counts, duplicates and gaps before any value is encoded. ParamEncoder then
 * appends each value to rec.bytes according to its role, and adds node references and byte-to-line
 * marks. checkRecord finishes with rules that span parameters. Each error throws SourceError
 * carrying a source line.
 */
#include "content/asm/record_asm.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "content/asm/content_asm.h"
#include "content/asm/value_text.h"
#include "ops/operator_classes.h"
#include "platform/system/counted.h"

namespace zemb::contentasm {

namespace {

// One written value: a single token, or a track of keys.
struct Value {
    // The source line of the value's first token, used for errors and line marks.
    int line = 0;
    bool isTrack = false;
    // Set only when isTrack is false; otherwise it keeps this empty placeholder word.
    Token single{TokenKind::Word, "", 0};
    bool loop = false;
    // One entry per parenthesised key, holding that key's number tokens in written order.
    std::vector<std::vector<Token>> keys;
};

class ParamReader {
public:
    // Keeps a reference to the statement's tokens, so the statement must outlive the reader. `at`
    // is the index of the first token after the operator name.
    ParamReader(const Statement& st, std::size_t at) : t_(st.tokens), i_(at) {}

    bool done() const { return i_ >= t_.size(); }

    // Reads `name =` if present; returns the name or "".
    std::string name() {
        // A name only counts when a word is directly followed by '='; a lone word such as x stays
        // a value for value() to read.
        if (i_ + 1 < t_.size() && t_[i_].kind == TokenKind::Word && isPunct(t_[i_ + 1], "=")) {
            std::string n = t_[i_].text;
            i_ += 2;
            // `name =` as the last tokens of the line is an error here, so value() can always read
            // at least one token.
            if (done()) throw SourceError(t_[i_ - 1].line, "parameter '" + n + "' has no value");
            return n;
        }
        return {};
    }

    Value value() {
        Value v;
        v.line = t_[i_].line;
        // loop is a prefix only when a '[' follows it, so a plain word loop is still read as a
        // single value.
        if (t_[i_].kind == TokenKind::Word && t_[i_].text == "loop" && i_ + 1 < t_.size() && isPunct(t_[i_ + 1], "[")) {
            v.loop = true;
            ++i_;
        }
        if (isPunct(t_[i_], "[")) {
            v.isTrack = true;
            readKeys(v);
            return v;
        }
        // Punctuation cannot be a single value; words, numbers, colours and strings pass on, and
        // the encoder checks them.
        if (t_[i_].kind == TokenKind::Punct) throw SourceError(t_[i_].line, "unexpected '" + t_[i_].text + "'");
        v.single = t_[i_++];
        return v;
    }

private:
    static bool isPunct(const Token& t, const char* p) { return t.kind == TokenKind::Punct && t.text == p; }

    void expect(const char* p) {
        // At the end of the tokens the error uses the last token's line.
        if (done()) throw SourceError(t_.back().line, std::string("expected '") + p + "' at the end of the line");
        if (!isPunct(t_[i_], p)) throw SourceError(t_[i_].line, std::string("expected '") + p + "', found '" + t_[i_].text + "'");
        ++i_;
    }

    void readKeys(Value& v) {
        expect("[");
        // Accepts `[(0, 0.5), (1, 1)]`. Commas between keys are skipped, so they are optional, and
        // any count of keys is read, including none; the encoder checks the counts.
        while (!done() && !isPunct(t_[i_], "]")) {
            if (isPunct(t_[i_], ",")) {
                ++i_;
                continue;
            }
            expect("(");
            std::vector<Token> key;
            while (!done() && !isPunct(t_[i_], ")")) {
                if (t_[i_].kind != TokenKind::Number)
                    throw SourceError(t_[i_].line, "a track key holds numbers, not '" + t_[i_].text + "'");
                key.push_back(t_[i_++]);
                // A comma after a number is skipped, so `(0 1)` and `(0, 1)` read alike.
                if (!done() && isPunct(t_[i_], ",")) ++i_;
            }
            expect(")");
            v.keys.push_back(std::move(key));
        }
        expect("]");
    }

    const std::vector<Token>& t_;
    std::size_t i_;
};

// A track's bytes before its keys: size word, last key number, loop flag.
constexpr std::size_t kTrackHeaderBytes = 4;

void putWord(std::vector<std::uint8_t>& out, int w) {
    // Low byte first: 300 (0x12C) gives 2C 01.
    out.push_back(static_cast<std::uint8_t>(w & 0xFF));
    out.push_back(static_cast<std::uint8_t>((w >> 8) & 0xFF));
}

std::string describeRole(ParamRole role) {
    switch (role) {
    case ParamRole::Colour: return "a colour #rrggbb";
    case ParamRole::Text: return "a text in quotes";
    case ParamRole::ByteTrack: return "a track [(time, value 0..1), ...]";
    case ParamRole::ScalarTrack: return "a track [(time, value), ...]";
    case ParamRole::VectorTrack: return "a track [(time, x, y, z), ...]";
    case ParamRole::Axis: return "an axis x, y or z";
    case ParamRole::Node: return "a node (an object number, name or self)";
    case ParamRole::ParentNode: return "a node or none";
    case ParamRole::Scaled: return "a number";
    default: return "a whole number";
    }
}

// Encodes one parameter value into `out`.
class ParamEncoder {
public:
    ParamEncoder(const OperatorInfo& op, int index, AssembledRecord& rec, double timeUnit)
        : op_(op), p_(op.params[index]), out_(rec.bytes), nodes_(rec.nodes), lines_(rec.lines), timeUnit_(timeUnit) {}

    void encode(const Value& v) {
        const ParamRole role = p_.role;
        const bool wantsTrack =
            role == ParamRole::ByteTrack || role == ParamRole::ScalarTrack || role == ParamRole::VectorTrack;
        // A track given where a single value is expected, or the reverse, fails before any
        // role-specific check.
        if (v.isTrack != wantsTrack) fail(v.line, "expected " + describeRole(role) + ", not " + (v.isTrack ? "a track" : "'" + v.single.text + "'"));
        switch (role) {
        case ParamRole::Byte: return byteValue(v);
        case ParamRole::Scaled: return scaledValue(v);
        case ParamRole::Slot: return slotValue(v);
        case ParamRole::Node:
        case ParamRole::ParentNode: return nodeValue(v);
        case ParamRole::Axis: return axisValue(v);
        case ParamRole::Colour: return colourValue(v);
        case ParamRole::Text: return textValue(v);
        default: return trackValue(v);
        }
    }

private:
    [[noreturn]] void fail(int line, const std::string& why) const {
        throw SourceError(line, std::string(operatorClassName(op_.type)) + " " + p_.name + ": " + why);
    }

    long integer(const Value& v) const {
        if (v.single.kind != TokenKind::Number) fail(v.line, "expected " + describeRole(p_.role) + ", not '" + v.single.text + "'");
        auto n = parseInteger(v.single.text);
        if (!n) fail(v.line, "expected a whole number, not '" + v.single.text + "'");
        return *n;
    }

    void byteValue(const Value& v) {
        long n = integer(v);
        if (n < p_.min || n > p_.max)
            fail(v.line, "value " + std::to_string(n) + " is out of range " + std::to_string(p_.min) + " to " +
                             std::to_string(p_.max));
        // The range check uses the written value and the byte stores it minus the offset, so
        // CellsOp points 265 is stored as 255.
        out_.push_back(static_cast<std::uint8_t>(n - p_.offset));
    }

    void scaledValue(const Value& v) {
        std::optional<double> d;
        if (v.single.kind == TokenKind::Number) d = parseReal(v.single.text);
        if (!d) fail(v.line, "expected a number, not '" + v.single.text + "'");
        // The written real is divided by the scale and rounded: MapTexCoordsOp scaleU 0.5 at 1/32
        // becomes 16. The range check then applies to that step count, not to the real.
        long b = std::lround(*d / p_.scale);
        if (b < p_.min || b > p_.max)
            fail(v.line, "value " + v.single.text + " is out of range " + formatSteps(p_.min, p_.scale) + " to " +
                             formatSteps(p_.max, p_.scale));
        out_.push_back(static_cast<std::uint8_t>(b));
    }

    void slotValue(const Value& v) {
        long n = integer(v);
        if (n < 0 || n >= kImageSlots)
            fail(v.line, "slot " + std::to_string(n) + " is out of range (image slots are 0 to 29)");
        out_.push_back(static_cast<std::uint8_t>(n));
    }

    void axisValue(const Value& v) {
        std::optional<int> a;
        if (v.single.kind == TokenKind::Word) a = valueOf(kAxes, v.single.text);
        else if (auto n = parseInteger(v.single.text); n && *n >= 0 && *n <= 2) a = static_cast<int>(*n);
        if (!a) fail(v.line, "expected an axis x, y or z, not '" + v.single.text + "'");
        out_.push_back(static_cast<std::uint8_t>(*a));
    }

    void nodeValue(const Value& v) {
        if (v.single.kind != TokenKind::Number && v.single.kind != TokenKind::Word)
            fail(v.line, "expected " + describeRole(p_.role) + ", not '" + v.single.text + "'");
        NodeNeed need = NodeNeed::AnyObject;
        const std::uint8_t type = op_.type;
        // Mesh modifiers and InstancerOp need a mesh object; CopyMeshOp asks for a mesh object
        // that comes earlier; every other class takes any object.
        if (op_.category == kMeshModifier || type == InstancerOp::kType) need = NodeNeed::MeshObject;
        if (type == CopyMeshOp::kType) need = NodeNeed::EarlierMeshObject;
        // The reference keeps the node's text, the offset of the byte about to be pushed, what it
        // needs, whether the role allows none, and a "Class param" label for messages.
        nodes_.push_back({v.line, v.single.text, out_.size(), need, p_.role == ParamRole::ParentNode,
                          std::string(operatorClassName(type)) + " " + p_.name});
        // A placeholder byte; its offset is stored in the NodeRef above.
        out_.push_back(0);
    }

    void colourValue(const Value& v) {
        if (v.single.kind != TokenKind::Colour || v.single.text.size() != 6)
            fail(v.line, std::string("expected a colour #rrggbb, not '") + (v.single.kind == TokenKind::Colour ? "#" : "") + v.single.text + "'");
        // The token text has no '#', so ff8000 gives the bytes FF 80 00, one per pair of hex
        // digits.
        for (int i = 0; i < 3; ++i)
            out_.push_back(static_cast<std::uint8_t>(std::stoi(v.single.text.substr(2 * i, 2), nullptr, 16)));
    }

    void textValue(const Value& v) {
        if (v.single.kind != TokenKind::String) fail(v.line, "expected a text in quotes, not '" + v.single.text + "'");
        const std::string& s = v.single.text;
        if (s.size() > static_cast<std::size_t>(kMaxTextLength))
            fail(v.line, "text has " + std::to_string(s.size()) + " characters; at most 255 fit");
        // A two-byte length followed by the raw characters, with no terminator: "hi" gives 02 00
        // 'h' 'i'.
        putWord(out_, static_cast<int>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }

    // A track value times `unit`, rounded to 1/64 and kept in the signed word range.
    int wordOf(const Token& t, const char* what, double unit = 1.0) const {
        auto d = parseReal(t.text);
        if (!d) fail(t.line, std::string(what) + " '" + t.text + "' is not a number");
        // Fixed point in 1/64 units, so a value of 1.5 becomes 96. A time of 3 with timeUnit_ 2
        // becomes 384.
        const double scaled = *d * unit * 64.0;
        // Written as a negated range test, so a NaN is rejected as well. The messages give the
        // range in units of the value, which is the word range divided by 64.
        if (!(scaled >= -32768.5 && scaled < 32767.5)) {
            if (unit != 1.0) {
                char units[32];
                std::snprintf(units, sizeof units, "%.6g", *d * unit);
                fail(t.line, std::string(what) + " " + t.text + " is " + units +
                                 " clock units, out of range -512 to 511.984375");
            }
            fail(t.line, std::string(what) + " " + t.text + " is out of range -512 to 511.984375");
        }
        return static_cast<int>(std::lround(scaled));
    }

    void checkLowest(double stored, const Token& t, int line) const {
        // Compares the stored value after rounding. LightOp range has lowest 1/64, so 0 fails and
        // 0.01 passes because it rounds up to one 1/64 step. SpikesOp spacing has lowest 0.1, so
        // 0.09 stores 23/255, about 0.090, and fails, while 0.1 stores 26/255 and passes.
        if (stored < p_.lowest)
            fail(line, "value " + t.text + " is below " + formatSteps(static_cast<long>(p_.lowest * 1e6), 1e-6));
    }

    void trackValue(const Value& v) {
        const bool vector = p_.role == ParamRole::VectorTrack;
        const std::size_t width = vector ? 4 : 2;
        // The key count must be from 1 to kMaxTrackKeys, because the header keeps count minus one
        // in a single byte.
        if (v.keys.empty()) fail(v.line, "a track needs at least one key");
        if (v.keys.size() > static_cast<std::size_t>(kMaxTrackKeys))
            fail(v.line, std::to_string(v.keys.size()) + " keys; a track holds at most 256");
        std::vector<std::uint8_t> items;
        int previous = 0;
        std::string previousText;
        for (std::size_t k = 0; k < v.keys.size(); ++k) {
            const auto& key = v.keys[k];
            const int line = key.empty() ? v.line : key[0].line;
            if (key.size() != width)
                fail(line, "key " + std::to_string(k) + " has " + counted(static_cast<long long>(key.size()), "number") + "; keys are " +
                               (vector ? "(time, x, y, z)" : "(time, value)"));
            int time = wordOf(key[0], "time", timeUnit_);
            // Times are compared after rounding to 1/64, so 0.001 and 0.002 both become 0 and the
            // second is rejected. Equal times are rejected too.
            if (k > 0 && time <= previous) {
                if (timeUnit_ != 1.0)
                    fail(line, "track times are not strictly increasing (beat " + key[0].text + " after beat " +
                                   previousText + ", " + formatWord(static_cast<std::int16_t>(time)) + " after " +
                                   formatWord(static_cast<std::int16_t>(previous)) + " clock units)");
                fail(line, "track times are not strictly increasing (" + formatWord(static_cast<std::int16_t>(time)) +
                               " after " + formatWord(static_cast<std::int16_t>(previous)) + ")");
            }
            previous = time;
            previousText = key[0].text;
            // Each key is marked at the offset it will have in out_: the bytes already written,
            // plus the track header, plus the keys encoded so far.
            lines_.push_back({out_.size() + kTrackHeaderBytes + items.size(), line});
            putWord(items, time);
            if (p_.role == ParamRole::ByteTrack) {
                auto d = parseReal(key[1].text);
                if (!d || *d < 0.0 || *d > 1.0) fail(line, "value " + key[1].text + " is out of range 0 to 1");
                // A value from 0 to 1 maps to a byte: 0.5 becomes 127.5, which rounds to 128.
                const long b = std::lround(*d * 255.0);
                checkLowest(b / 255.0, key[1], line);
                items.push_back(static_cast<std::uint8_t>(b));
            } else {
                for (std::size_t c = 1; c < width; ++c) {
                    const int w = wordOf(key[c], "value");
                    // Scalar and vector values go through wordOf with unit 1, so the time unit
                    // never scales them.
                    checkLowest(w / 64.0, key[c], line);
                    putWord(items, w);
                }
            }
        }
        // `previous` now holds the last key's rounded time. A looping track whose last key is at
        // time 0 is rejected, and a single key at 0 is rejected too.
        if (v.loop && previous == 0) fail(v.line, "a looping track needs its last key after time 0");
        if (items.size() + 2 > 0xFFFF) fail(v.line, "track is longer than 65,535 bytes");
        // The size word counts the items plus the last-key and loop bytes. Two byte-track keys
        // take 3 bytes each, giving 6 items, a size of 8, a last-key byte of 1 and 10 track bytes
        // in all.
        putWord(out_, static_cast<int>(items.size() + 2));
        out_.push_back(static_cast<std::uint8_t>(v.keys.size() - 1));
        out_.push_back(v.loop ? 1 : 0);
        out_.insert(out_.end(), items.begin(), items.end());
    }

    const OperatorInfo& op_;
    const ParamInfo& p_;
    std::vector<std::uint8_t>& out_;
    std::vector<NodeRef>& nodes_;
    std::vector<LineMark>& lines_;
    double timeUnit_;
};

// Checks across parameters that a single value rule cannot express.
void checkRecord(const OperatorInfo& op, const std::vector<std::uint8_t>& paramBytes, int line) {
    // Byte 1 is TaperOp's flags. Its two low bits choose the axis, so flags 7 gives 3 and fails,
    // while flags 6 gives 2 and passes.
    if (op.type == TaperOp::kType && (paramBytes[1] & 3) == 3)
        throw SourceError(line, "TaperOp flags: axis bits 0-1 are 3; they must be 0 (x), 1 (y) or 2 (z)");
}

}  // namespace

AssembledRecord assembleRecord(const Statement& st, std::size_t first, double timeUnit) {
    const Token& nameToken = st.tokens[first];
    // A non-word token in the name position is reported as an unknown operator.
    const OperatorInfo* op = nameToken.kind == TokenKind::Word ? findOperatorInfo(nameToken.text) : nullptr;
    if (!op) throw SourceError(nameToken.line, "unknown operator '" + nameToken.text + "'");
    const char* cls = operatorClassName(op->type);

    // Read every written value, then place them by parameter index.
    std::vector<std::pair<std::string, Value>> written;
    ParamReader reader(st, first + 1);
    while (!reader.done()) {
        std::string name = reader.name();
        written.emplace_back(std::move(name), reader.value());
    }
    // Every label is checked before the count, so a misspelt name is reported as such rather than
    // as a count or placement error.
    for (const auto& [name, v] : written)
        if (!name.empty() && findParam(*op, name) < 0)
            throw SourceError(v.line, std::string(cls) + " has no parameter '" + name + "'");
    const int given = static_cast<int>(written.size());
    if (given > op->paramCount)
        throw SourceError(st.line, std::string(cls) + " takes " + counted(op->paramCount, "parameter") +
                                       ", got " + std::to_string(given));
    std::vector<std::optional<Value>> values(op->paramCount);
    int position = 0;
    for (auto& [name, v] : written) {
        // An unnamed value goes to the slot after the last value placed. For BlurOp, `src=2, 3`
        // puts 3 in passes, `1, dest=2` gives dest twice, and `passes=3, 4` runs past the last
        // slot.
        int index = position;
        if (!name.empty()) {
            index = findParam(*op, name);
            if (index < 0) throw SourceError(v.line, std::string(cls) + " has no parameter '" + name + "'");
        }
        if (index >= op->paramCount)
            throw SourceError(v.line, std::string(cls) + " takes " + counted(op->paramCount, "parameter") +
                                          "; unnamed values after the last one");
        if (values[index])
            throw SourceError(v.line, std::string("parameter '") + op->params[index].name + "' of " + cls +
                                          " is given twice");
        values[index] = std::move(v);
        position = index + 1;
    }
    // Only the first missing parameter, in stream order, is named.
    for (int i = 0; i < op->paramCount; ++i)
        if (!values[i])
            throw SourceError(st.line, std::string(cls) + " takes " + counted(op->paramCount, "parameter") +
                                           ", got " + std::to_string(given) + " (missing '" +
                                           op->params[i].name + "')");

    AssembledRecord rec;
    rec.op = op;
    // The record starts with the type byte, which is marked with the statement's line. Each
    // parameter's first byte is then marked with its own value's line.
    rec.bytes.push_back(op->type);
    rec.lines.push_back({0, st.line});
    std::vector<std::uint8_t> firstBytes;  // first byte of each parameter, for checkRecord
    for (int i = 0; i < op->paramCount; ++i) {
        const std::size_t at = rec.bytes.size();
        rec.lines.push_back({at, values[i]->line});
        ParamEncoder(*op, i, rec, timeUnit).encode(*values[i]);
        // Every role writes at least one byte or throws, so rec.bytes[at] exists. For text and
        // tracks it is the low byte of the length word.
        firstBytes.push_back(rec.bytes[at]);
    }
    checkRecord(*op, firstBytes, st.line);
    return rec;
}

}  // namespace zemb::contentasm
