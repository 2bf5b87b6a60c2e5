/*
 * Default-constructs an instance node with every entry of its instances array value-initialized.
 */
#include "scene/graph/instance_node.h"

namespace zemb {

InstanceNode::InstanceNode() : instances{} {}

}  // namespace zemb
