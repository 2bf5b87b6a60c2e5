#include "scene/scene_check.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "ops/factory.h"
#include "ops/operator_classes.h"
#include "ops/operator_table.h"
#include "nodes/scene_node.h"
#include "scene/scene_builder.h"
#include "scene/scene_record.h"
#include "texture/texture_store.h"

namespace zemb {

namespace {

constexpr int kNoNode = -1;
constexpr std::uint8_t kNoParent = 255;
constexpr int kLastTextureOp = 26;       // D3DTOP_* values are 1..26
constexpr int kLastAddressMode = 5;      // D3DTADDRESS_* values are 1..5
constexpr int kLastBlendMode = 3;

struct ParsedOp {
    std::size_t offset = 0;
    std::uint8_t type = 0;
    std::unique_ptr<Operator> op;

    std::string name() const {
        const char* n = operatorClassName(type);
        return n ? n : "type " + std::to_string(type);
    }
};

struct ParsedObject {
    int index = 0;
    ParsedOp generator;
    int slot = kNoNode;  // the node the object stands for (made or targeted)
    int kind = kNoNode;  // that node's kind
    std::vector<ParsedOp> modifiers, animators;
};

// Node kind a generator of this type makes; kNoNode for other types.
int kindMadeBy(std::uint8_t type) {
    switch (type) {
    case BoxMeshOp::kType:
    case CylinderMeshOp::kType:
    case SphereMeshOp::kType:
    case CopyMeshOp::kType: return kMeshNodeKind;
    case CameraOp::kType: return kCameraNodeKind;
    case LightOp::kType: return kLightNodeKind;
    case InstancerOp::kType: return kInstanceNodeKind;
    default: return kNoNode;
    }
}

float floatAt(const std::uint8_t* bytes) {
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

class Checker {
public:
    Checker(const std::uint8_t* data, std::size_t size) : base_(data), pos_(data), end_(data + (data ? size : 0)) {}

    std::vector<SceneProblem> run() {
        if (materials() && objects()) {
            references();
            if (pos_ != end_) problem(offset(), std::to_string(end_ - pos_) + " bytes after the last object");
        }
        return std::move(problems_);
    }

private:
    std::size_t offset() const { return static_cast<std::size_t>(pos_ - base_); }
    bool has(std::size_t n) const { return static_cast<std::size_t>(end_ - pos_) >= n; }
    void problem(std::size_t at, std::string message) { problems_.push_back({at, std::move(message)}); }
    bool missing(const std::string& what) {
        problem(offset(), what + " missing: the stream ends early");
        return false;
    }

    bool materials();
    bool material(int index);
    void stage(int material, int stage, const std::uint8_t* record);
    bool objects();
    bool object(int index);
    bool readOp(ParsedOp& out, const std::string& role);
    bool readList(std::vector<ParsedOp>& out, const std::string& role);
    void checkCategory(const ParsedOp& op, std::uint32_t wanted, const std::string& role);
    void checkTracks(const ParsedOp& op, const std::string& role);
    void checkModifierTarget(const ParsedObject& object, const ParsedOp& modifier);
    void checkModifierValues(const ParsedOp& modifier, const std::string& role);
    void checkCopySource(const ParsedObject& object);
    bool materialNumber(const ParsedObject& object);
    void references();
    void checkSlot(const ParsedOp& op, const std::string& role, int slot, int wantedKind, const char* what);

    const std::uint8_t* base_;
    const std::uint8_t* pos_;
    const std::uint8_t* end_;
    int materialCount_ = 0;
    std::vector<int> kinds_;  // kind of every node slot the build makes, in slot order
    std::vector<ParsedObject> objects_;
    std::vector<SceneProblem> problems_;
};

bool Checker::materials() {
    if (!has(1)) return missing("material count");
    materialCount_ = *pos_;
    if (materialCount_ > kMaxSceneMaterials)
        problem(offset(), std::to_string(materialCount_) + " materials: at most 64 are kept");
    ++pos_;
    for (int i = 0; i < materialCount_; ++i)
        if (!material(i)) return false;
    return true;
}

bool Checker::material(int index) {
    const std::string name = "material " + std::to_string(index);
    const std::size_t at = offset();
    if (!has(kMaterialRecordSize)) return missing(name + " record");
    const std::uint8_t* r = pos_;
    if (r[22] > kLastBlendMode)
        problem(at + 22, name + ": blend mode " + std::to_string(r[22]) + " is not 0..3");
    const int stages = r[23];
    if (stages > kMaxMaterialStages)
        problem(at + 23, name + ": " + std::to_string(stages) + " stage records: at most 3 are used");
    pos_ += kMaterialRecordSize;
    for (int s = 0; s < stages; ++s) {
        if (!has(kStageRecordSize)) return missing(name + " stage record " + std::to_string(s));
        stage(index, s, pos_);
        pos_ += kStageRecordSize;
    }
    return true;
}

void Checker::stage(int material, int stage, const std::uint8_t* r) {
    const std::size_t at = static_cast<std::size_t>(r - base_);
    const std::string name = "material " + std::to_string(material) + " stage " + std::to_string(stage);
    if (r[0] < 1 || r[0] > kLastTextureOp)
        problem(at, name + ": colour operation " + std::to_string(r[0]) + " is not a texture operation (1..26)");
    for (int axis = 0; axis < 2; ++axis)
        if (r[2 + axis] < 1 || r[2 + axis] > kLastAddressMode)
            problem(at + 2 + axis, name + ": address mode " + std::to_string(r[2 + axis]) + " for " +
                                       (axis ? "v" : "u") + " is not 1..5");
    if (r[5] >= kTextureCount)
        problem(at + 5, name + ": texture number " + std::to_string(r[5]) + " is not 0..9");
}

bool Checker::objects() {
    if (!has(1)) return missing("object count");
    const int count = *pos_++;
    for (int i = 0; i < count; ++i)
        if (!object(i)) return false;
    return true;
}

bool Checker::readOp(ParsedOp& out, const std::string& role) {
    if (!has(1)) return missing(role + " record");
    out.offset = offset();
    out.type = *pos_;
    ReadResult r = readOperator(pos_, end_, base_);
    if (!r.op) {
        // The reader's message reads "offset N: reason"; keep N as the problem's offset.
        std::size_t at = out.offset;
        std::string reason = r.error;
        if (reason.rfind("offset ", 0) == 0) {
            const std::size_t colon = reason.find(": ");
            if (colon != std::string::npos) {
                at = std::strtoul(reason.c_str() + 7, nullptr, 10);
                reason = reason.substr(colon + 2);
            }
        }
        problem(at, role + ": " + (reason.empty() ? "unreadable operator record" : reason));
        return false;
    }
    out.op.reset(r.op);
    pos_ = r.next;
    checkTracks(out, role);
    return true;
}

bool Checker::readList(std::vector<ParsedOp>& out, const std::string& role) {
    if (!has(1)) return missing(role + " count");
    const int count = *pos_++;
    for (int i = 0; i < count; ++i) {
        ParsedOp op;
        if (!readOp(op, role + " " + std::to_string(i))) return false;
        out.push_back(std::move(op));
    }
    return true;
}

void Checker::checkCategory(const ParsedOp& op, std::uint32_t wanted, const std::string& role) {
    if (op.op->category == wanted) return;
    problem(op.offset, role + ": " + op.name() + " is a " + categoryName(op.op->category) + ", not a " +
                           categoryName(wanted));
}

// Every track parameter must hold the keys its last-key byte announces, with
// strictly increasing times; a looping one needs a last key time above 0.
void Checker::checkTracks(const ParsedOp& op, const std::string& role) {
    for (int i = 0; i < op.op->paramCount; ++i) {
        const ParamKind kind = op.op->paramKind(i);
        if (kind != kWordTrack && kind != kByteTrack) continue;
        const bool vector = op.type == NodeAnimatorOp::kType && i >= 1 && i <= 3;
        const int width = vector ? 4 : 2;
        const std::uint8_t* b = op.op->paramBytes(i);
        const int floats = (op.op->paramSizes[i] - 2) / 4;
        const int keys = b[0] + 1;
        const std::string name = role + ": " + op.name() + " track parameter " + std::to_string(i);
        if (floats / width < keys) {
            problem(op.offset, name + " announces " + std::to_string(keys) + " keys but holds " +
                                   std::to_string(floats / width));
            continue;
        }
        for (int k = 1; k < keys; ++k)
            if (!(floatAt(b + 2 + 4 * k * width) > floatAt(b + 2 + 4 * (k - 1) * width))) {
                problem(op.offset, name + ": key " + std::to_string(k) + " does not come after key " +
                                       std::to_string(k - 1));
                break;
            }
        if ((b[1] & 1) && !(floatAt(b + 2 + 4 * (keys - 1) * width) > 0.0f))
            problem(op.offset, name + " loops with a last key time of 0 or less");
    }
}

bool Checker::object(int index) {
    ParsedObject object;
    object.index = index;
    const std::string name = "object " + std::to_string(index);
    if (!readOp(object.generator, name + " generator")) return false;
    const Operator& generator = *object.generator.op;
    if (generator.category == kMeshGenerator || generator.category == kSceneObject) {
        object.kind = kindMadeBy(object.generator.type);
        object.slot = static_cast<int>(kinds_.size());
        kinds_.push_back(object.kind);
    } else {
        problem(object.generator.offset, name + " generator: " + object.generator.name() + " is a " +
                                             categoryName(generator.category) +
                                             ", not a mesh generator or scene object");
        // The builder takes the node its parameter 0 names, if any.
        object.slot = generator.outputIndex();
        object.kind = object.slot < static_cast<int>(kinds_.size()) ? kinds_[object.slot] : kNoNode;
    }
    if (!readList(object.modifiers, name + " modifier")) return false;
    for (const ParsedOp& m : object.modifiers) {
        checkCategory(m, kMeshModifier, name + " modifier");
        checkModifierTarget(object, m);
        checkModifierValues(m, name + " modifier");
    }
    if (!readList(object.animators, name + " animator")) return false;
    for (const ParsedOp& a : object.animators) checkCategory(a, kAnimator, name + " animator");
    if (object.generator.type == CopyMeshOp::kType) checkCopySource(object);
    if (!materialNumber(object)) return false;
    objects_.push_back(std::move(object));
    return true;
}

void Checker::checkModifierTarget(const ParsedObject& object, const ParsedOp& modifier) {
    const int target = modifier.op->paramByte(0);
    if (object.kind == kMeshNodeKind && target == object.slot) return;
    std::string message = "object " + std::to_string(object.index) + " modifier: " + modifier.name() +
                          " targets slot " + std::to_string(target) + ", ";
    message += object.kind == kMeshNodeKind ? "not its object's mesh in slot " + std::to_string(object.slot)
                                            : std::string("but its object makes no mesh");
    problem(modifier.offset, message);
}

// Modes and axes for which the modifiers have no defined result.
void Checker::checkModifierValues(const ParsedOp& modifier, const std::string& role) {
    const Operator& op = *modifier.op;
    auto report = [&](const std::string& what) { problem(modifier.offset, role + ": " + modifier.name() + " " + what); };
    switch (modifier.type) {
    case BendOp::kType:
    case TwistOp::kType:
    case SquashOp::kType:
        if (op.paramByte(1) > 2) report("axis " + std::to_string(op.paramByte(1)) + " is not 0..2");
        break;
    case TaperOp::kType:
        if ((op.paramByte(1) & 3) == 3) report("flags " + std::to_string(op.paramByte(1)) + " name axis 3");
        break;
    case MapTexCoordsOp::kType:
        if (op.paramByte(1) > 3) report("mode " + std::to_string(op.paramByte(1)) + " is not 0..3");
        break;
    case DisplaceOp::kType:
        if (op.paramByte(3) > 1) report("mode " + std::to_string(op.paramByte(3)) + " is not 0 or 1");
        break;
    default:
        break;
    }
}

void Checker::checkCopySource(const ParsedObject& object) {
    const int source = object.generator.op->paramByte(0);
    const bool built = source < object.slot && kinds_[source] == kMeshNodeKind;
    if (!built)
        problem(object.generator.offset, "object " + std::to_string(object.index) + " generator: CopyMeshOp source slot " +
                                             std::to_string(source) + " holds no mesh built before it");
}

bool Checker::materialNumber(const ParsedObject& object) {
    if (object.kind != kMeshNodeKind) return true;
    const std::string name = "object " + std::to_string(object.index) + " material number";
    if (!has(1)) return missing(name);
    const int number = *pos_;
    const int usable = materialCount_ < kMaxSceneMaterials ? materialCount_ : kMaxSceneMaterials;
    if (number >= usable)
        problem(offset(), name + " " + std::to_string(number) + " names no material (the scene has " +
                              std::to_string(usable) + ")");
    ++pos_;
    return true;
}

void Checker::checkSlot(const ParsedOp& op, const std::string& role, int slot, int wantedKind, const char* what) {
    const bool exists = slot < static_cast<int>(kinds_.size()) && kinds_[slot] != kNoNode;
    if (exists && (wantedKind == kNoNode || kinds_[slot] == wantedKind)) return;
    problem(op.offset, role + ": " + op.name() + " " + what + " slot " + std::to_string(slot) +
                           (exists ? " holds no mesh" : " holds no node"));
}

// References that may point at nodes made later in the stream: instance
// sources (looked up at draw time) and animated nodes and parents (run every frame).
void Checker::references() {
    bool camera = false;
    for (const ParsedObject& object : objects_) {
        const std::string name = "object " + std::to_string(object.index);
        camera = camera || object.kind == kCameraNodeKind;
        if (object.generator.type == InstancerOp::kType)
            checkSlot(object.generator, name + " generator", object.generator.op->paramByte(0), kMeshNodeKind,
                      "source");
        for (const ParsedOp& a : object.animators) {
            if (a.type != NodeAnimatorOp::kType) continue;
            checkSlot(a, name + " animator", a.op->paramByte(0), kNoNode, "node");
            if (a.op->paramByte(4) != kNoParent)
                checkSlot(a, name + " animator", a.op->paramByte(4), kNoNode, "parent");
        }
    }
    if (!camera) problem(0, "the scene has no camera (no CameraOp object)");
}

}  // namespace

std::vector<SceneProblem> checkScene(const std::uint8_t* data, std::size_t size) {
    return Checker(data, size).run();
}

std::string problemText(const SceneProblem& problem) {
    return "offset " + std::to_string(problem.offset) + ": " + problem.message;
}

std::vector<std::string> problemLines(const std::vector<SceneProblem>& problems, std::size_t limit) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < problems.size() && i < limit; ++i) lines.push_back(problemText(problems[i]));
    if (problems.size() > limit) lines.push_back("and " + std::to_string(problems.size() - limit) + " more");
    return lines;
}

}  // namespace zemb
