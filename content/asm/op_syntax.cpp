/*
 * Gives each operator type id a source-level syntax: a parameter name and value role for every
 * parameter, taken from the per-class arrays below. syntaxOf checks each array against its class's
 * parameter count and kinds at compile time. buildTable lists the entries in type-id order and
 * then sets each category from the type id. table() builds the result once and keeps it.
 * operatorSyntax, findOperator and findParam look up a class by id or name, or a parameter by
 * name. categoryName turns a category into message text.
 */
#include "content/asm/op_syntax.h"

#include <array>
#include <iterator>
#include <string>

#include "ops/factory.h"
#include "ops/operator_classes.h"

namespace zemb::contentasm {

namespace {

using R = ParamRole;

// Parameter rules per class, in stream order. The byte and triple kinds of the
// classes decide which roles fit; checkTable below keeps the two in step.
constexpr ParamSyntax kPlasma[] = {{"dest", R::Slot}, {"roughness", R::Byte}, {"seed", R::Byte},
                                   {"colour", R::Colour}};
constexpr ParamSyntax kBlur[] = {{"dest", R::Slot}, {"src", R::Slot}, {"passes", R::Byte}};
constexpr ParamSyntax kAlphaFromLuma[] = {{"dest", R::Slot}, {"alphaSrc", R::Slot}};
constexpr ParamSyntax kGradientWarp[] = {{"dest", R::Slot}, {"src", R::Slot}, {"height", R::Slot},
                                         {"strength", R::Byte}, {"angle", R::Byte}};
constexpr ParamSyntax kShape[] = {{"dest", R::Slot},       {"centreX", R::Byte},
                                  {"centreY", R::Byte},    {"size", R::Byte},
                                  {"mode", R::Byte, 0, 4}, {"colour", R::Colour}};
constexpr ParamSyntax kCombine[] = {{"dest", R::Slot}, {"a", R::Slot}, {"b", R::Slot}, {"mode", R::Byte, 0, 5}};
constexpr ParamSyntax kEmboss[] = {{"dest", R::Slot}, {"src", R::Slot}, {"bias", R::Byte}};
constexpr ParamSyntax kEdgeDarken[] = {{"dest", R::Slot}, {"src", R::Slot}, {"strength", R::Byte}};
constexpr ParamSyntax kTwirl[] = {{"dest", R::Slot}, {"src", R::Slot}, {"twist", R::Byte},
                                  {"radius", R::Byte}, {"mirror", R::Byte, 0, 1}};
// points carries an offset of 10: written values 10..265 are stored as bytes 0..255, so writing 10
// stores 0 and writing 9 is out of range.
constexpr ParamSyntax kCells[] = {{"dest", R::Slot},
                                  {"points", R::Byte, 10, 265, 1.0, 10},
                                  {"seed", R::Byte},
                                  {"mode", R::Byte, 0, 4},
                                  {"colour", R::Colour}};
constexpr ParamSyntax kHsvAdjust[] = {{"slot", R::Slot}, {"hue", R::Byte}, {"saturation", R::Byte},
                                      {"value", R::Byte}};
// columns and rows start at 1, so a written 0 is rejected before it is stored.
constexpr ParamSyntax kChecker[] = {{"dest", R::Slot}, {"pattern", R::Byte, 0, 7}, {"columns", R::Byte, 1, 255},
                                    {"rows", R::Byte, 1, 255}, {"colour", R::Colour}};
constexpr ParamSyntax kBrightness[] = {{"slot", R::Slot}, {"factor", R::Byte}};
constexpr ParamSyntax kText[] = {{"dest", R::Slot}, {"text", R::Text},      {"x", R::Byte},
                                 {"y", R::Byte},    {"height", R::Byte, 1, 255}, {"colour", R::Colour}};
constexpr ParamSyntax kTint[] = {{"dest", R::Slot}, {"src", R::Slot}, {"colour", R::Colour}};
// Scaled bounds count byte steps: with scale 0.1 the steps 0..255 cover 0.0..25.5, so a written
// 2.34 is stored as 23 and 25.6 is rejected.
constexpr ParamSyntax kBoxMesh[] = {{"sizeX", R::Scaled, 0, 255, 0.1}, {"sizeY", R::Scaled, 0, 255, 0.1},
                                    {"sizeZ", R::Scaled, 0, 255, 0.1}, {"levels", R::Byte, 0, 5}};
constexpr ParamSyntax kCylinderMesh[] = {{"segments", R::Byte, 1, 255}, {"radius", R::Scaled, 0, 255, 0.1},
                                         {"rings", R::Byte, 1, 255},    {"height", R::Scaled, 0, 255, 0.1},
                                         {"flags", R::Byte, 1, 3}};
// The radius starts at step 1, so a radius that rounds to 0 steps, such as 0.04, is out of range.
// One step of blend is 1/128.
constexpr ParamSyntax kSphereMesh[] = {{"radius", R::Scaled, 1, 255, 0.1}, {"levels", R::Byte, 0, 5},
                                       {"blend", R::Scaled, 0, 255, 1.0 / 128}};
// Node parameters hold one byte in the stream; record assembly settles which object the source
// names.
constexpr ParamSyntax kSubdivide[] = {{"target", R::Node}, {"count", R::Byte, 0, 5}};
constexpr ParamSyntax kCopyMesh[] = {{"source", R::Node}};
constexpr ParamSyntax kInstancer[] = {{"source", R::Node},
                                      {"count", R::Byte},
                                      {"seed", R::Byte},
                                      {"moveX", R::Scaled, 0, 255, 0.5},
                                      {"moveY", R::Scaled, 0, 255, 0.5},
                                      {"moveZ", R::Scaled, 0, 255, 0.5},
                                      {"turnX", R::Scaled, 0, 255, 0.5},
                                      {"turnY", R::Scaled, 0, 255, 0.5},
                                      {"turnZ", R::Scaled, 0, 255, 0.5},
                                      {"scaleSpread", R::Byte},
                                      {"randomness", R::Byte}};
constexpr ParamSyntax kBend[] = {{"target", R::Node}, {"axis", R::Axis}, {"amount", R::ByteTrack},
                                 {"direction", R::ByteTrack}};
constexpr ParamSyntax kTwist[] = {{"target", R::Node}, {"axis", R::Axis}, {"angle", R::ScalarTrack}};
constexpr ParamSyntax kSquash[] = {{"target", R::Node}, {"axis", R::Axis}, {"stretch", R::ByteTrack}};
constexpr ParamSyntax kMapTexCoords[] = {{"target", R::Node},
                                         {"mode", R::Byte, 0, 3},
                                         {"scaleU", R::Scaled, 0, 255, 1.0 / 32},
                                         {"scaleV", R::Scaled, 0, 255, 1.0 / 32},
                                         {"offsetU", R::Byte},
                                         {"offsetV", R::Byte}};
constexpr ParamSyntax kFlip[] = {{"target", R::Node}};
constexpr ParamSyntax kTaper[] = {{"target", R::Node}, {"flags", R::Byte, 0, 15}, {"taper", R::ByteTrack},
                                  {"bulge", R::ByteTrack}};
constexpr ParamSyntax kDisplace[] = {{"target", R::Node}, {"strength", R::Byte}, {"image", R::Byte, 0, 9},
                                     {"mode", R::Byte, 0, 1}};
constexpr ParamSyntax kWeld[] = {{"target", R::Node}, {"limit", R::Byte}};
constexpr ParamSyntax kInflate[] = {{"target", R::Node}, {"levels", R::Byte, 0, 5}, {"step", R::Byte},
                                    {"iterations", R::Byte}};
constexpr ParamSyntax kNormals[] = {{"target", R::Node}, {"shared", R::Byte, 0, 1}};
// A spacing below 1 (a key value below 0.1) would leave the mesh indexed.
constexpr ParamSyntax kSpikes[] = {
    {"target", R::Node}, {"distance", R::ByteTrack}, {"spacing", R::ByteTrack, 0, 255, 1.0, 0, 0.1}};
constexpr ParamSyntax kNodeAnimator[] = {{"node", R::Node},
                                         {"position", R::VectorTrack},
                                         {"rotation", R::VectorTrack},
                                         {"scale", R::VectorTrack},
                                         {"parent", R::ParentNode}};
// A range of 0 would make the light's attenuation divide by zero.
constexpr ParamSyntax kLight[] = {{"type", R::Byte, 0, 2},
                                  {"diffuse", R::Colour},
                                  {"specular", R::Colour},
                                  {"range", R::ScalarTrack, 0, 255, 1.0, 0, 1.0 / 64}};

// The kind a role must have in the class table.
constexpr bool roleFitsKind(ParamRole role, ParamKind kind) {
    // Colour needs a triple, Text a blob, ByteTrack a byte track, and both ScalarTrack and
    // VectorTrack a word track. Every other role (Byte, Scaled, Slot, Node, ParentNode, Axis)
    // needs a plain byte parameter.
    switch (role) {
    case R::Colour: return kind == kTripleParam;
    case R::Text: return kind == kBlobParam;
    case R::ByteTrack: return kind == kByteTrack;
    case R::ScalarTrack:
    case R::VectorTrack: return kind == kWordTrack;
    default: return kind == kByteParam;
    }
}

template <std::size_t N>
constexpr bool rolesFitKinds(const ParamSyntax (&params)[N], const ParamKind* kinds) {
    for (std::size_t i = 0; i < N; ++i)
        if (!roleFitsKind(params[i].role, kinds[i])) return false;
    return true;
}

// The syntax of one class; the names and roles are checked against the class
// table at compile time.
template <class Op, const auto& Params>
constexpr OperatorSyntax syntaxOf() {
    // A table that falls out of step with its class fails to compile instead of giving a syntax
    // that misreads the stream.
    static_assert(std::size(Params) == Op::kParamCount, "parameter names out of step with the class");
    static_assert(rolesFitKinds(Params, Op::kKinds), "parameter roles out of step with the kinds");
    // The category is left as 0 here; buildTable sets it from the type id afterwards.
    return {Op::kType, 0, Op::kParamCount, Op::kKinds, Params};
}

// The camera class gets no parameter array and a count of 0, so findParam never looks at its null
// pointers and always returns -1.
OperatorSyntax cameraSyntax() { return {CameraOp::kType, 0, 0, nullptr, nullptr}; }

// Builds the table. The categories follow the type-id layout of the class table:
// constructing the classes to ask them would pull in their execute bodies, which
// live in the texture, mesh and scene libraries this one must not need.
std::array<OperatorSyntax, kOperatorTypeCount> buildTable() {
    // operatorSyntax takes an entry by its position, so the entries must follow the type ids in
    // order. Each entry also carries its own type from its class.
    std::array<OperatorSyntax, kOperatorTypeCount> t = {
        syntaxOf<PlasmaOp, kPlasma>(),           syntaxOf<BlurOp, kBlur>(),
        syntaxOf<AlphaFromLumaOp, kAlphaFromLuma>(), syntaxOf<GradientWarpOp, kGradientWarp>(),
        syntaxOf<ShapeOp, kShape>(),             syntaxOf<CombineOp, kCombine>(),
        syntaxOf<EmbossOp, kEmboss>(),           syntaxOf<EdgeDarkenOp, kEdgeDarken>(),
        syntaxOf<TwirlOp, kTwirl>(),             syntaxOf<CellsOp, kCells>(),
        syntaxOf<HsvAdjustOp, kHsvAdjust>(),     syntaxOf<CheckerOp, kChecker>(),
        syntaxOf<BrightnessOp, kBrightness>(),   syntaxOf<TextOp, kText>(),
        syntaxOf<TintOp, kTint>(),               syntaxOf<BoxMeshOp, kBoxMesh>(),
        syntaxOf<CylinderMeshOp, kCylinderMesh>(), syntaxOf<SphereMeshOp, kSphereMesh>(),
        syntaxOf<SubdivideOp, kSubdivide>(),     syntaxOf<CopyMeshOp, kCopyMesh>(),
        syntaxOf<InstancerOp, kInstancer>(),     syntaxOf<BendOp, kBend>(),
        syntaxOf<TwistOp, kTwist>(),             syntaxOf<SquashOp, kSquash>(),
        syntaxOf<MapTexCoordsOp, kMapTexCoords>(), syntaxOf<FlipOp, kFlip>(),
        syntaxOf<TaperOp, kTaper>(),             syntaxOf<DisplaceOp, kDisplace>(),
        syntaxOf<WeldOp, kWeld>(),               syntaxOf<InflateOp, kInflate>(),
        syntaxOf<NormalsOp, kNormals>(),         syntaxOf<SpikesOp, kSpikes>(),
        syntaxOf<NodeAnimatorOp, kNodeAnimator>(), cameraSyntax(),
        syntaxOf<LightOp, kLight>(),
    };
    // Categories come from type-id comparisons alone. Ids up to TintOp's are texture operators;
    // the box, cylinder, sphere and copy meshes are generators; InstancerOp, CameraOp and LightOp
    // are scene objects; NodeAnimatorOp is an animator; every other id falls through to mesh
    // modifier.
    for (std::size_t i = 0; i < t.size(); ++i) {
        const std::uint8_t type = static_cast<std::uint8_t>(i);
        std::uint32_t c = kMeshModifier;
        if (type <= TintOp::kType) c = kTextureOperator;
        else if (type == BoxMeshOp::kType || type == CylinderMeshOp::kType || type == SphereMeshOp::kType ||
                 type == CopyMeshOp::kType)
            c = kMeshGenerator;
        else if (type == InstancerOp::kType || type == CameraOp::kType || type == LightOp::kType)
            c = kSceneObject;
        else if (type == NodeAnimatorOp::kType)
            c = kAnimator;
        t[i].category = c;
    }
    return t;
}

const std::array<OperatorSyntax, kOperatorTypeCount>& table() {
    // A function-local static, built on the first call and kept afterwards; C++ makes its
    // initialisation run once even with several threads.
    static const auto t = buildTable();
    return t;
}

}  // namespace

const OperatorSyntax* operatorSyntax(std::uint8_t type) {
    // Ids at or above kOperatorTypeCount give null rather than reading past the array.
    return type < kOperatorTypeCount ? &table()[type] : nullptr;
}

const char* operatorName(std::uint8_t type) { return operatorClassName(type); }

const OperatorSyntax* findOperator(std::string_view name) {
    // Compares `name` with each class name in table order and returns the first match; a case
    // difference or the empty string returns null.
    for (const auto& op : table())
        if (name == operatorClassName(op.type)) return &op;
    return nullptr;
}

int findParam(const OperatorSyntax& op, std::string_view name) {
    // A linear search in stream order; the index it returns is the parameter's position in the
    // record.
    for (int i = 0; i < op.paramCount; ++i)
        if (name == op.params[i].name) return i;
    return -1;
}

const char* categoryName(std::uint32_t category) {
    // Any value outside the five categories prints as plain "operator".
    switch (category) {
    case kTextureOperator: return "texture operator";
    case kMeshGenerator: return "mesh generator";
    case kMeshModifier: return "mesh modifier";
    case kAnimator: return "animator";
    case kSceneObject: return "scene object operator";
    default: return "operator";
    }
}

}  // namespace zemb::contentasm
