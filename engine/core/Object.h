#pragma once
// Identity of engine objects (nodes and components) and weak handles to them.
//
// Every live object owns a slot in one process-wide table (main thread only). A handle stores the
// slot's index and generation; once the object is destroyed the slot's generation moves on and the
// handle reads empty. Handles are the only references kept from one frame to the next.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "core/FastCast.h"

namespace eng {

struct ObjectId {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    /// Generation marking a reference that is local to a template: `index` is the pre-order index
    /// of the target node inside the template, mapped to a live node when the template is cloned.
    static constexpr uint32_t kTemplateLocal = 0xFFFFFFFEu;

    uint32_t index = kNone;
    uint32_t generation = 0;

    constexpr bool IsNone() const { return index == kNone; }
    constexpr bool IsTemplateLocal() const { return generation == kTemplateLocal && index != kNone; }
    static constexpr ObjectId TemplateLocal(uint32_t nodeIndex) { return {nodeIndex, kTemplateLocal}; }
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }
    /// True once the object has a slot (it lives in a world); prototypes inside templates never do.
    bool IsRegistered() const { return !id_.IsNone(); }

private:
    friend class ObjectTable;
    ObjectId id_;
};

/// The process-wide slot table behind handles.
class ObjectTable {
public:
    static void Register(Object& obj);
    static void Unregister(Object& obj);
    static Object* Lookup(ObjectId id) {
        auto& slots = Slots();
        if (id.index >= slots.size()) return nullptr;
        const Slot& s = slots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static size_t LiveCount();
    /// Drops the spare capacity of the free list (part of "collect garbage").
    static void Trim();

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // Inline so that every handle lookup is a few instructions, not a call.
    static std::vector<Slot>& Slots() { return slots_; }
    static std::vector<uint32_t>& FreeList() { return free_; }
    inline static std::vector<Slot> slots_;
    inline static std::vector<uint32_t> free_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(const T* obj) : id_(obj ? obj->Id() : ObjectId{}) {}
    Handle(const T& obj) : id_(obj.Id()) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : id_(other.Id()) {}

    static Handle FromId(ObjectId id) {
        Handle h;
        h.id_ = id;
        return h;
    }

    T* Get() const { return static_cast<T*>(ObjectTable::Lookup(id_)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() { id_ = {}; }

    ObjectId Id() const { return id_; }
    /// Engine use only: lets template loading write a reference it resolves later.
    ObjectId& RawId() { return id_; }
    bool operator==(const Handle& o) const { return id_ == o.id_; }

    /// The referenced object as another type, or null when it is not one.
    template <class U>
    U* As() const {
        return FastCast<U>(Get());
    }

private:
    ObjectId id_;
};

}  // namespace eng
