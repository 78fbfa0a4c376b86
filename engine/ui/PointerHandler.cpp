/*
 * Dispatches a pointer event: a callback that is set wins and returns early, so the named
 * operation is invoked only without one.
 */
#include "ui/PointerHandler.h"

#include "core/ComponentRegistry.h"

namespace eng {

void PointerHandler::Run(const std::function<void()>& f, const std::string& operation) {
    if (f) {
        const std::function<void()> copy = f;  // the callback may replace itself
        copy();
        return;
    }
    if (operation.empty()) return;
    Node* to = target ? target.Get() : &GetNode();
    InvokeOperation(*to, operation.c_str());
}

}  // namespace eng
