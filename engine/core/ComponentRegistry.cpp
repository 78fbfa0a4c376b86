/*
 * Offers the operation to a node's components in order, rereading the count each pass, and totals
 * the takers.
 */
#include "core/ComponentRegistry.h"

namespace eng {

int InvokeOperation(Node& node, const char* operation, const OperationArg& arg) {
    int calls = 0;
    for (size_t i = 0; i < node.Components().size(); ++i) {
        Component& c = *node.Components()[i];
        if (c.Type().invoke && c.Type().invoke(c, operation, arg)) ++calls;
    }
    return calls;
}

}  // namespace eng
