/*
 * Checks a scene stream without building it, collecting each problem with the stream offset it
 * concerns. A Checker walks the stream as a visitor. Materials, stages and operator tracks are
 * checked as their records arrive, and each object's modifiers and animators when their lists end.
 * Every node-making generator appends its node kind to kinds_, predicting the slots the build
 * would fill. After a clean walk come the checks for references that may point forward, a missing
 * camera and trailing bytes. problemText and problemLines format the result.
 */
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
#include "scene/stream_walker.h"
#include "texture/texture_store.h"
#include "platform/system/counted.h"

namespace zemb {

namespace {

constexpr int kNoNode = -1;
// Value of an animator's parameter 4 that means the node has no parent.
constexpr std::uint8_t kNoParent = 255;
constexpr int kLastTextureOp = 26;       // D3DTOP_* values are 1..26
constexpr int kLastAddressMode = 5;      // D3DTADDRESS_* values are 1..5
// Material blend modes run 0..3.
constexpr int kLastBlendMode = 3;

// One operator record as read: offset is where its record starts, and the record's first byte is
// its type.
struct ParsedOp {
    std::size_t offset = 0;
    std::uint8_t type = 0;
    std::unique_ptr<Operator> op;

    std::string name() const {
        const char* n = operatorClassName(type);
        return n ? n : "type " + std::to_string(type);
    }
};

// One object's records, kept until the walk ends so forward references can be checked.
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

// memcpy reads a float at any byte position, as track data sits at arbitrary offsets.
float floatAt(const std::uint8_t* bytes) {
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

class Checker final : public SceneStreamVisitor {
public:
    // A null stream is treated as empty, so the walk reads nothing.
    Checker(const std::uint8_t* data, std::size_t size) : base_(data), size_(data ? size : 0) {}

    std::vector<SceneProblem> run() {
        const WalkResult walk = walkSceneStream(base_, size_, *this);
        // A walk fault ends the check with that fault alone; references and leftover bytes are
        // judged only when the walk finished cleanly.
        if (walk.fault) {
            problem(walk.fault->offset, walk.fault->message);
        } else {
            references();
            if (walk.end != size_) {
                // A 100-byte stream whose last object ends at 96 leaves 4 extra bytes, reported at
                // offset 96.
                const std::size_t extra = size_ - walk.end;
                problem(walk.end, counted(static_cast<long long>(extra), "byte") + " after the last object");
            }
        }
        return std::move(problems_);
    }

    void materialCount(int count, std::size_t at) override {
        materialCount_ = count;
        // The full count is still recorded; materialNumber clamps it to 64 when checking numbers.
        if (count > kMaxSceneMaterials) problem(at, std::to_string(count) + " materials: at most 64 are kept");
    }
    void material(int index, const std::uint8_t* record, std::size_t at) override;
    void stage(int material, int stage, const std::uint8_t* record, std::size_t at) override;
    void generator(int index, std::unique_ptr<Operator> op, std::size_t at) override;
    void modifier(int index, std::unique_ptr<Operator> op, std::size_t at) override {
        // Each modifier's role carries its position in the list, as in "object 2 modifier 0"; its
        // tracks are checked now, its category and target when the list ends.
        current_.modifiers.push_back(parsed(std::move(op), at, roleOf(index, "modifier", current_.modifiers.size())));
    }
    void modifiersDone(int index) override;
    void animator(int index, std::unique_ptr<Operator> op, std::size_t at) override {
        current_.animators.push_back(parsed(std::move(op), at, roleOf(index, "animator", current_.animators.size())));
    }
    void animatorsDone(int index) override;
    // Uses the predicted kind, where the builder tests the node it actually made.
    bool takesMaterialNumber(int) override { return current_.kind == kMeshNodeKind; }
    void materialNumber(int index, int number, std::size_t at) override;
    // The object is kept whole, whatever problems it had, for the reference checks in run.
    void objectDone(int) override { objects_.push_back(std::move(current_)); }

private:
    void problem(std::size_t at, std::string message) { problems_.push_back({at, std::move(message)}); }
    static std::string roleOf(int object, const char* list, std::size_t i) {
        return "object " + std::to_string(object) + " " + list + " " + std::to_string(i);
    }
    ParsedOp parsed(std::unique_ptr<Operator> op, std::size_t at, const std::string& role);
    void checkCategory(const ParsedOp& op, std::uint32_t wanted, const std::string& role);
    void checkTracks(const ParsedOp& op, const std::string& role);
    void checkModifierTarget(const ParsedObject& object, const ParsedOp& modifier);
    void checkModifierValues(const ParsedOp& modifier, const std::string& role);
    void checkCopySource(const ParsedObject& object);
    void references();
    void checkSlot(const ParsedOp& op, const std::string& role, int slot, int wantedKind, const char* what);

    const std::uint8_t* base_;
    std::size_t size_;
    int materialCount_ = 0;
    // An entry can be kNoNode when a generator of those categories is not among kindMadeBy's
    // types, so slots stay aligned without a known kind.
    std::vector<int> kinds_;  // kind of every node slot the build makes, in slot order
    ParsedObject current_;
    std::vector<ParsedObject> objects_;
    std::vector<SceneProblem> problems_;
};

void Checker::material(int index, const std::uint8_t* r, std::size_t at) {
    const std::string name = "material " + std::to_string(index);
    // Byte 22 is the blend mode and byte 23 the count of stage records that follow.
    if (r[22] > kLastBlendMode)
        problem(at + 22, name + ": blend mode " + std::to_string(r[22]) + " is not 0..3");
    const int stages = r[23];
    if (stages > kMaxMaterialStages)
        problem(at + 23, name + ": " + std::to_string(stages) + " stage records: at most 3 are used");
}

void Checker::stage(int material, int stage, const std::uint8_t* r, std::size_t at) {
    const std::string name = "material " + std::to_string(material) + " stage " + std::to_string(stage);
    if (r[0] < 1 || r[0] > kLastTextureOp)
        problem(at, name + ": colour operation " + std::to_string(r[0]) + " is not a texture operation (1..26)");
    // Bytes 2 and 3 are the u and v address modes; each is checked and reported at its own offset.
    for (int axis = 0; axis < 2; ++axis)
        if (r[2 + axis] < 1 || r[2 + axis] > kLastAddressMode)
            problem(at + 2 + axis, name + ": address mode " + std::to_string(r[2 + axis]) + " for " +
                                       (axis ? "v" : "u") + " is not 1..5");
    // Byte 5 names the texture; bytes 1 and 4 are not checked here.
    if (r[5] >= kTextureCount)
        problem(at + 5, name + ": texture number " + std::to_string(r[5]) + " is not 0..9");
}

// A record as read, its tracks checked at once.
ParsedOp Checker::parsed(std::unique_ptr<Operator> op, std::size_t at, const std::string& role) {
    ParsedOp out;
    out.offset = at;
    out.type = base_[at];
    out.op = std::move(op);
    checkTracks(out, role);
    return out;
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
        // NodeAnimatorOp's parameters 1..3 hold keys of four floats each; other tracks use two.
        // The first float of a key is its time.
        const bool vector = op.type == NodeAnimatorOp::kType && i >= 1 && i <= 3;
        const int width = vector ? 4 : 2;
        const std::uint8_t* b = op.op->paramBytes(i);
        // Byte 0 is the last key's index and byte 1 holds flags, with bit 0 marking a loop; floats
        // start at byte 2. An 18-byte parameter holds 4 floats, which fit two 2-float keys, so a
        // byte 0 of 2 announcing 3 keys is reported.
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

void Checker::generator(int index, std::unique_ptr<Operator> op, std::size_t at) {
    current_ = ParsedObject{};
    current_.index = index;
    const std::string name = "object " + std::to_string(index);
    current_.generator = parsed(std::move(op), at, name + " generator");
    const Operator& generator = *current_.generator.op;
    // Only these two categories make a new node, so only they take the next slot.
    if (generator.category == kMeshGenerator || generator.category == kSceneObject) {
        current_.kind = kindMadeBy(current_.generator.type);
        current_.slot = static_cast<int>(kinds_.size());
        kinds_.push_back(current_.kind);
    } else {
        problem(at, name + " generator: " + current_.generator.name() + " is a " + categoryName(generator.category) +
                        ", not a mesh generator or scene object");
        // The builder takes the node its parameter 0 names, if any.
        current_.slot = generator.outputIndex();
        // A slot beyond the recorded kinds gets kNoNode, so the modifier and material checks treat
        // the object as making no mesh.
        current_.kind = current_.slot < static_cast<int>(kinds_.size()) ? kinds_[current_.slot] : kNoNode;
    }
}

void Checker::modifiersDone(int index) {
    const std::string role = "object " + std::to_string(index) + " modifier";
    for (const ParsedOp& m : current_.modifiers) {
        checkCategory(m, kMeshModifier, role);
        checkModifierTarget(current_, m);
        checkModifierValues(m, role);
    }
}

void Checker::animatorsDone(int index) {
    for (const ParsedOp& a : current_.animators) checkCategory(a, kAnimator, "object " + std::to_string(index) + " animator");
    // Only CopyMeshOp generators read another mesh, so only they get a source check.
    if (current_.generator.type == CopyMeshOp::kType) checkCopySource(current_);
}

void Checker::checkModifierTarget(const ParsedObject& object, const ParsedOp& modifier) {
    const int target = modifier.op->paramByte(0);
    // A modifier passes only when its parameter 0 names the object's own mesh slot; an object in
    // slot 3 whose modifier names 2 gets "targets slot 2, not its object's mesh in slot 3".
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
    // TaperOp keeps its axis in the low two bits of byte 1, so flags 7 report axis 3. Bend, twist
    // and squash take axis 0..2, MapTexCoordsOp modes 0..3, and DisplaceOp's byte 3 is 0 or 1.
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
    // The source must be an earlier slot holding a mesh, since the copy is made when the generator
    // runs and later nodes do not exist yet.
    const bool built = source < object.slot && kinds_[source] == kMeshNodeKind;
    if (!built)
        problem(object.generator.offset, "object " + std::to_string(object.index) + " generator: CopyMeshOp source slot " +
                                             std::to_string(source) + " holds no mesh built before it");
}

void Checker::materialNumber(int index, int number, std::size_t at) {
    // Only the first 64 materials are kept, so with 70 materials the numbers 0..63 are usable and
    // 64 is reported.
    const int usable = materialCount_ < kMaxSceneMaterials ? materialCount_ : kMaxSceneMaterials;
    if (number >= usable)
        problem(at, "object " + std::to_string(index) + " material number " + std::to_string(number) +
                        " names no material (the scene has " + std::to_string(usable) + ")");
}

void Checker::checkSlot(const ParsedOp& op, const std::string& role, int slot, int wantedKind, const char* what) {
    // A slot exists when it was recorded with a known kind; kNoNode as wantedKind accepts any
    // existing node.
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
        // A single CameraOp object anywhere in the stream satisfies the camera requirement.
        camera = camera || object.kind == kCameraNodeKind;
        if (object.generator.type == InstancerOp::kType)
            checkSlot(object.generator, name + " generator", object.generator.op->paramByte(0), kMeshNodeKind,
                      "source");
        for (const ParsedOp& a : object.animators) {
            if (a.type != NodeAnimatorOp::kType) continue;
            checkSlot(a, name + " animator", a.op->paramByte(0), kNoNode, "node");
            // Parameter 0 names the animated node and parameter 4 its parent, unless it holds 255.
            if (a.op->paramByte(4) != kNoParent)
                checkSlot(a, name + " animator", a.op->paramByte(4), kNoNode, "parent");
        }
    }
    // The missing camera belongs to no record, so it is reported at offset 0.
    if (!camera) problem(0, "the scene has no camera (no CameraOp object)");
}

}  // namespace

std::vector<SceneProblem> checkScene(const std::uint8_t* data, std::size_t size) {
    // Each call walks with a fresh Checker, so no state carries between streams.
    return Checker(data, size).run();
}

std::string problemText(const SceneProblem& problem) {
    // A problem at offset 96 reads "offset 96: " followed by its message.
    return "offset " + std::to_string(problem.offset) + ": " + problem.message;
}

std::vector<std::string> problemLines(const std::vector<SceneProblem>& problems, std::size_t limit) {
    std::vector<std::string> lines;
    // With 12 problems and a limit of 10, ten lines follow and then "and 2 more"; a limit of 0
    // gives only that summary line.
    for (std::size_t i = 0; i < problems.size() && i < limit; ++i) lines.push_back(problemText(problems[i]));
    if (problems.size() > limit) lines.push_back("and " + std::to_string(problems.size() - limit) + " more");
    return lines;
}

}  // namespace zemb
