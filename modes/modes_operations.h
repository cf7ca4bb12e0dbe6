#pragma once

namespace bv {

class OperationRegistry;

/// Registers the bound operations of the checkpoint modes' components.
void RegisterModesOperations(OperationRegistry& registry);

}  // namespace bv
