#pragma once
// The components of one type on a node and its descendants, gathered once and gathered again
// only when a node or component joins, leaves or moves within that subtree, so that asking every
// frame walks a short list instead of the tree. It finds what Node::GetComponentsInChildren finds
// (components on active nodes, not being destroyed), in the same order.
#include <cstdint>
#include <vector>

#include "core/FastCast.h"
#include "core/Node.h"
#include "core/Object.h"

namespace eng {

template <class T>
class ChildComponentList {
public:
    /// Calls f(T&) for each component GetComponentsInChildren<T> would give, in its order.
    template <class F>
    void ForEach(const Node& root, F&& f) {
        if (!gathered_ || root_ != root.Id() || stamp_ != root.SubtreeStamp()) Gather(root);
        if (!root.ActiveInHierarchy()) return;
        for (const Handle<T>& h : list_) {
            T* t = h.Get();
            if (t && !t->IsDestroyRequested() && OnActivePath(t->GetNode(), root)) f(*t);
        }
    }

private:
    // The search only goes down through active nodes (the root is checked once).
    static bool OnActivePath(const Node& node, const Node& root) {
        for (const Node* n = &node; n && n != &root; n = n->Parent())
            if (!n->ActiveInHierarchy()) return false;
        return true;
    }
    void Gather(const Node& root) {
        list_.clear();
        Add(root);
        gathered_ = true;
        root_ = root.Id();
        stamp_ = root.SubtreeStamp();
    }
    void Add(const Node& n) {
        for (const auto& c : n.Components())
            if (T* t = FastCast<T>(c.get())) list_.push_back(Handle<T>(t));
        for (const Node* ch : n.Children()) Add(*ch);
    }

    std::vector<Handle<T>> list_;  // inactive ones too: switching nodes on and off keeps the list
    bool gathered_ = false;
    ObjectId root_{};
    uint64_t stamp_ = 0;
};

}  // namespace eng
