/*
 * Walks a scene stream's framing, one Walker per call, and reports each record to a visitor in
 * stream order. run reads the material count and material records, then the object count and
 * objects only if those succeeded. Each reader stores the first fault in fault_ and returns false,
 * and every caller returns at once, so the walk stops there. pos_ only moves forward and never
 * past end_, and offsets count from base_. readOperator parses operator records; the walker only
 * tracks where each one starts and ends.
 */
#include "scene/stream_walker.h"

#include <cstdlib>

#include "ops/factory.h"

namespace zemb {

namespace {

class Walker {
public:
    Walker(const std::uint8_t* data, std::size_t size, SceneStreamVisitor& visitor)
        : base_(data), pos_(data), end_(data + (data ? size : 0)), visitor_(visitor) {}

    WalkResult run() {
        if (materials()) objects();
        // end is wherever pos_ stopped, on a fault as well.
        return {offset(), std::move(fault_)};
    }

private:
    std::size_t offset() const { return static_cast<std::size_t>(pos_ - base_); }
    bool has(std::size_t n) const { return static_cast<std::size_t>(end_ - pos_) >= n; }
    // Message and reason get the same text; returning false lets callers write return
    // missing(...).
    bool missing(const std::string& what) {
        const std::string message = what + " missing: the stream ends early";
        fault_ = WalkFault{offset(), message, message};
        return false;
    }
    bool byte(const std::string& what, int& out) {
        if (!has(1)) return missing(what);
        out = *pos_++;
        return true;
    }

    bool materials();
    bool material(int index);
    bool objects();
    bool object(int index);
    bool readOp(const std::string& role, std::unique_ptr<Operator>& out, std::size_t& at);
    template <class Take>
    bool readList(const std::string& role, Take take);

    const std::uint8_t* base_;
    const std::uint8_t* pos_;
    const std::uint8_t* end_;
    SceneStreamVisitor& visitor_;
    std::optional<WalkFault> fault_;
};

bool Walker::materials() {
    int count = 0;
    // The offset is taken before the count byte is read, so the visitor gets the count's own
    // place.
    const std::size_t at = offset();
    if (!byte("material count", count)) return false;
    visitor_.materialCount(count, at);
    for (int i = 0; i < count; ++i)
        if (!material(i)) return false;
    return true;
}

bool Walker::material(int index) {
    const std::string name = "material " + std::to_string(index);
    if (!has(kMaterialRecordSize)) return missing(name + " record");
    // The stage count is the record's last byte, 0 to 255. With 2 stages the material takes 24 + 2
    // x 6 = 36 bytes. Any limit on it is the visitor's to check.
    const int stages = pos_[kMaterialRecordSize - 1];
    visitor_.material(index, pos_, offset());
    pos_ += kMaterialRecordSize;
    for (int s = 0; s < stages; ++s) {
        if (!has(kStageRecordSize)) return missing(name + " stage record " + std::to_string(s));
        visitor_.stage(index, s, pos_, offset());
        pos_ += kStageRecordSize;
    }
    visitor_.materialDone(index);
    return true;
}

bool Walker::objects() {
    int count = 0;
    if (!byte("object count", count)) return false;
    for (int i = 0; i < count; ++i)
        if (!object(i)) return false;
    return true;
}

// One operator record; on a fault the reader's offset and reason are kept.
bool Walker::readOp(const std::string& role, std::unique_ptr<Operator>& out, std::size_t& at) {
    if (!has(1)) return missing(role + " record");
    at = offset();
    ReadResult r = readOperator(pos_, end_, base_);
    if (!r.op) {
        std::size_t faultAt = at;
        std::string reason = r.error.empty() ? "unreadable operator record" : r.error;
        // A reason such as "offset 57: bad type" moves the fault to offset 57 and keeps "bad
        // type"; 7 is the length of "offset ". Without ": ", the fault stays at the record's start
        // with the whole text.
        if (reason.rfind("offset ", 0) == 0) {
            const std::size_t colon = reason.find(": ");
            if (colon != std::string::npos) {
                faultAt = std::strtoul(reason.c_str() + 7, nullptr, 10);
                reason = reason.substr(colon + 2);
            }
        }
        fault_ = WalkFault{faultAt, role + ": " + reason, reason};
        return false;
    }
    // The walker takes ownership of the operator readOperator created and resumes right after its
    // record.
    out.reset(r.op);
    pos_ = r.next;
    return true;
}

template <class Take>
bool Walker::readList(const std::string& role, Take take) {
    int count = 0;
    if (!byte(role + " count", count)) return false;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<Operator> op;
        std::size_t at = 0;
        // Roles read as "object 1 modifier 0", which places the record in a fault message.
        if (!readOp(role + " " + std::to_string(i), op, at)) return false;
        take(std::move(op), at);
    }
    return true;
}

bool Walker::object(int index) {
    const std::string name = "object " + std::to_string(index);
    std::unique_ptr<Operator> generator;
    std::size_t at = 0;
    if (!readOp(name + " generator", generator, at)) return false;
    visitor_.generator(index, std::move(generator), at);
    auto modifier = [&](std::unique_ptr<Operator> op, std::size_t o) { visitor_.modifier(index, std::move(op), o); };
    if (!readList(name + " modifier", modifier)) return false;
    visitor_.modifiersDone(index);
    auto animator = [&](std::unique_ptr<Operator> op, std::size_t o) { visitor_.animator(index, std::move(op), o); };
    if (!readList(name + " animator", animator)) return false;
    visitor_.animatorsDone(index);
    // This is asked only after the generator, modifiers and animators have been reported, so the
    // visitor can decide from them.
    if (visitor_.takesMaterialNumber(index)) {
        int number = 0;
        const std::size_t numberAt = offset();
        if (!byte(name + " material number", number)) return false;
        visitor_.materialNumber(index, number, numberAt);
    }
    visitor_.objectDone(index);
    return true;
}

}  // namespace

WalkResult walkSceneStream(const std::uint8_t* data, std::size_t size, SceneStreamVisitor& visitor) {
    return Walker(data, size, visitor).run();
}

}  // namespace zemb
