/*
 * Zero-fills all 256 instance matrices at construction.
 */
#include "nodes/instance_node.h"

namespace zemb {

InstanceNode::InstanceNode() : instances{} {}

}  // namespace zemb
