#include "core/Object.h"

#include <cassert>

namespace eng {

Object::~Object() {
    if (!id_.IsNone()) ObjectTable::Unregister(*this);
}

void ObjectTable::Register(Object& obj) {
    assert(obj.id_.IsNone());
    auto& slots = Slots();
    auto& free = FreeList();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
        // Room for every slot to be free, so that destroying objects never allocates.
        if (free.capacity() < slots.capacity()) free.reserve(slots.capacity());
    }
    slots[index].object = &obj;
    obj.id_ = {index, slots[index].generation};
}

void ObjectTable::Unregister(Object& obj) {
    auto& slots = Slots();
    Slot& s = slots[obj.id_.index];
    assert(s.object == &obj);
    s.object = nullptr;
    // Skip the two reserved generations so a stale handle can never match again.
    do {
        ++s.generation;
    } while (s.generation == ObjectId::kNone || s.generation == ObjectId::kTemplateLocal || s.generation == 0);
    FreeList().push_back(obj.id_.index);
    obj.id_ = {};
}

size_t ObjectTable::LiveCount() { return Slots().size() - FreeList().size(); }

void ObjectTable::Trim() {
    // Down to the room every slot needs (see Register), not below.
    auto& free = FreeList();
    if (free.capacity() <= Slots().capacity()) return;
    std::vector<uint32_t> kept;
    kept.reserve(Slots().capacity());
    kept.assign(free.begin(), free.end());
    free.swap(kept);
}

}  // namespace eng
