/*
 * Provides lookups over the constant operator table. A type id is range-checked and then indexed
 * directly, while names are matched by linear scans. A category value is turned into text for
 * messages.
 */
#include "ops/operator_table.h"

namespace zemb {

const OperatorInfo* operatorInfo(std::uint8_t type) {
    return type < kOperatorTypeCount ? &kOperatorTable[type] : nullptr;
}

const OperatorInfo* findOperatorInfo(std::string_view name) {
    for (const OperatorInfo& op : kOperatorTable)
        if (name == op.name) return &op;
    return nullptr;
}

int findParam(const OperatorInfo& op, std::string_view name) {
    for (int i = 0; i < op.paramCount; ++i)
        if (name == op.params[i].name) return i;
    return -1;
}

const char* categoryName(std::uint32_t category) {
    switch (category) {
    case kTextureOperator: return "texture operator";
    case kMeshGenerator: return "mesh generator";
    case kMeshModifier: return "mesh modifier";
    case kAnimator: return "animator";
    case kSceneObject: return "scene object operator";
    // Unknown categories, including 0, are reported with the generic word.
    default: return "operator";
    }
}

}  // namespace zemb
