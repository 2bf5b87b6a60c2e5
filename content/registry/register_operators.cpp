#include "content/registry/register_operators.h"

#include <mutex>

#include "ops/factory.h"
#include "ops/operator_classes.h"

namespace zemb {

// One constructor per row of the operator table. The classes' work lives in
// texture/, mesh/ and scene/; this is the one place that links them all.
void registerAllOperators() {
#define ZEMB_REGISTER_OPERATOR_CLASS(type, Class, ...) \
    registerOperatorClass(type, []() -> Operator* { return new Class; });
    ZEMB_OPERATOR_TABLE(ZEMB_REGISTER_OPERATOR_CLASS)
#undef ZEMB_REGISTER_OPERATOR_CLASS
}

void registerAllOperatorsOnce() {
    static std::once_flag once;
    std::call_once(once, [] { registerAllOperators(); });
}

}  // namespace zemb
