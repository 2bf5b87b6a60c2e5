#include "scene/operator_table.h"

#include "mesh/register.h"
#include "scene/register.h"
#include "texture/register.h"

namespace zemb {

// Each layer registers the classes whose work it defines.
void registerAllOperators() {
    registerTextureOperators();
    registerMeshOperators();
    registerSceneOperators();
}

}  // namespace zemb
