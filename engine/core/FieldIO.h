/*
 * Chooses at compile time, from a field's C++ type, how it is read, written or cloned, and
 * recurses into vectors, arrays and records. Reading runs through Reader, which looks up each
 * visited name and hands the value to Read; resources load at once, while node references are only
 * queued in ReadContext::refs with the address of the id to fill in. The object being read must
 * therefore stay where it is until those references are resolved. Cloning makes two passes over
 * Fields, which must visit the same fields in the same order both times.
 */
#pragma once
// The field visitors behind every component's `template <class V> void Fields(V& v)`:
// reading from JSON (with the JSON path in every error), writing to JSON and cloning.
//
//   struct Mover : eng::Component {
//       float speed = 1;
//       eng::Handle<eng::Node> target;   // JSON: "Body/Gun" (path inside the same file)
//       eng::TemplateRef bullet;         // JSON: "Bullets/Small" (resource path)
//       template <class V> void Fields(V& v) { v("speed", speed); v("target", target); v("bullet", bullet); }
//   };
//
// Supported field types: bool, integers, enums (as integers), floating point, std::string, Vec2,
// Vec3, Quat (z degrees or [x, y, z] degrees), Color ([r, g, b, a?] or "#rrggbb[aa]"), Handle<Node>
// and Handle<Component type>, ResourceRef<T>, std::vector and std::array of these, and plain
// records that have a Fields member of their own.
#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "core/ComponentType.h"
#include "core/ContentError.h"
#include "core/Node.h"
#include "core/Resources.h"
#include "core/Template.h"

namespace eng {

/// State of reading one file: where we are, and the node references to resolve at its end.
struct ReadContext {
    Resources& resources;
    std::string file;
    // Grows and shrinks through PathScope as reading descends, so Fail can name the exact place,
    // such as "$.guns[2].speed".
    std::string jsonPath = "$";

    struct PendingRef {
        // Points into the handle being read, so it dangles if the owner is moved or destroyed
        // before the reference is resolved.
        ObjectId* id;
        std::string path;
        // Copied when the reference is queued, because ReadContext::jsonPath has moved on by the
        // time it is resolved.
        std::string jsonPath;
        bool (*accepts)(const TemplateNode&);  // null for a node reference
    };
    std::vector<PendingRef> refs;

    // Never returns, which is why callers go on to use the value without an else branch.
    [[noreturn]] void Fail(const std::string& what) const { throw ContentError(file, jsonPath, what); }
};

/// Maps references of a source object to the matching objects of its clone.
struct CloneContext {
    virtual ~CloneContext() = default;
    /// `findOnNode` is null for a node reference; for a component reference it picks the
    /// component of the right type on a node.
    virtual ObjectId Remap(ObjectId source, Component* (*findOnNode)(Node&)) const = 0;
};

namespace fields {

// These traits recognise the templated field types. Where a `type` member is given, it is the
// handle's target or the resource's class.
template <class T> struct IsHandle : std::false_type {};
template <class T> struct IsHandle<Handle<T>> : std::true_type { using type = T; };
template <class T> struct IsResourceRef : std::false_type {};
template <class T> struct IsResourceRef<ResourceRef<T>> : std::true_type { using type = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsArray : std::false_type {};
template <class T, size_t N> struct IsArray<std::array<T, N>> : std::true_type {};

// Does nothing when called. It exists so that HasFields can ask whether T has a Fields member that
// accepts a visitor.
struct Probe {
    template <class T>
    void operator()(const char*, T&) {}
};
template <class T>
concept HasFields = requires(T& t, Probe& p) { t.Fields(p); };

// Appends a suffix to the JSON path for the length of a block. The destructor cuts the path back
// to its old length, so nested scopes must end in reverse order, as local variables do. When Fail
// throws, the error already holds its own copy of the full path.
class PathScope {
public:
    PathScope(ReadContext& ctx, const std::string& suffix) : ctx_(ctx), size_(ctx.jsonPath.size()) { ctx.jsonPath += suffix; }
    ~PathScope() { ctx_.jsonPath.resize(size_); }

private:
    ReadContext& ctx_;
    size_t size_;
};

const char* KindOf(const nlohmann::json& j);
float ReadFloat(const nlohmann::json& j, ReadContext& ctx);
Color ReadColor(const nlohmann::json& j, ReadContext& ctx);
Vec3 ReadVec3(const nlohmann::json& j, ReadContext& ctx, float defaultZ);
Quat ReadRotation(const nlohmann::json& j, ReadContext& ctx);

// Declared ahead of Reader because the two call each other: Reader passes a field to Read, and
// Read makes a Reader for a nested record.
template <class T>
void Read(const nlohmann::json& j, T& v, ReadContext& ctx);

class Reader {
public:
    Reader(const nlohmann::json& obj, ReadContext& ctx) : obj_(obj), ctx_(ctx) {}
    template <class T>
    void operator()(const char* name, T& field) {
        // Only the pointer is kept, so a name must outlive the Reader, as a string literal does.
        seen_.push_back(name);
        auto it = obj_.find(name);
        if (it == obj_.end()) return;  // missing fields keep their defaults
        PathScope scope(ctx_, std::string(".") + name);
        Read(*it, field, ctx_);
    }
    /// Every key of the object must be a field (or one of `allowed`): a typo is a content error.
    void RejectUnknown(std::initializer_list<const char*> allowed, const char* what) {
        // Works only after Fields has run, since seen_ is filled by those visits; called earlier,
        // it would refuse every key not in `allowed`.
        for (auto it = obj_.begin(); it != obj_.end(); ++it) {
            bool known = false;
            // Compares text, not pointers, because `==` here is between a std::string and a C
            // string.
            for (const char* s : seen_) known = known || it.key() == s;
            for (const char* s : allowed) known = known || it.key() == s;
            if (!known) {
                // Puts the offending key in the path, so the message points at the misspelt name
                // and not just at its object.
                PathScope scope(ctx_, "." + it.key());
                ctx_.Fail(std::string("unknown field of ") + what);
            }
        }
    }

private:
    const nlohmann::json& obj_;
    ReadContext& ctx_;
    std::vector<const char*> seen_;
};

// The order of the branches matters: bool is also an integral type, so it has to be taken before
// the integer branch.
template <class T>
void Read(const nlohmann::json& j, T& v, ReadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) ctx.Fail(std::string("expected true or false, found ") + KindOf(j));
        v = j.get<bool>();
    } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
        using I = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
        // A number written as 2.0 is refused, since JSON parsing stores it as floating point. For
        // an enum only the range of its underlying type is checked, not whether the value has a
        // name.
        if (!j.is_number_integer()) ctx.Fail(std::string("expected an integer, found ") + KindOf(j));
        // Unsigned and signed values are compared separately, so that a large uint64_t is never
        // squeezed through int64_t first. Reading 300 into a uint8_t fails here because 300 > 255.
        if (j.is_number_unsigned()) {
            const auto u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<I>::max())) ctx.Fail("integer out of range");
            v = static_cast<T>(static_cast<I>(u));
        } else {
            const auto s = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<I>) {
                // For an unsigned field, -1 is refused here instead of wrapping round to a huge
                // value.
                if (s < 0) ctx.Fail("integer out of range");
            } else {
                if (s < std::numeric_limits<I>::min() || s > std::numeric_limits<I>::max()) ctx.Fail("integer out of range");
            }
            v = static_cast<T>(static_cast<I>(s));
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) ctx.Fail(std::string("expected a number, found ") + KindOf(j));
        v = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) ctx.Fail(std::string("expected a string, found ") + KindOf(j));
        v = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, Vec3>) {
        v = ReadVec3(j, ctx, 0);
    } else if constexpr (std::is_same_v<T, Vec2>) {
        v = ReadVec3(j, ctx, 0).xy();
    } else if constexpr (std::is_same_v<T, Color>) {
        v = ReadColor(j, ctx);
    } else if constexpr (std::is_same_v<T, Quat>) {
        v = ReadRotation(j, ctx);
    } else if constexpr (IsHandle<T>::value) {
        using Target = typename IsHandle<T>::type;
        // Cleared first, so null in the JSON leaves an empty handle even where the component's
        // default was something else.
        v.Reset();
        if (j.is_null()) return;
        if (!j.is_string()) ctx.Fail(std::string("expected a node path, found ") + KindOf(j));
        bool (*accepts)(const TemplateNode&) = nullptr;
        if constexpr (!std::is_same_v<Target, Node>) {
            static_assert(std::is_base_of_v<Component, Target>, "handles in fields refer to nodes or components");
            // Captures nothing, so it converts to a plain function pointer while still carrying
            // the Target type. Any component that derives from Target is accepted too.
            accepts = [](const TemplateNode& n) {
                for (const auto& c : n.components)
                    if (dynamic_cast<const Target*>(c.get())) return true;
                return false;
            };
        }
        // The target may not have been read yet, so the path is queued instead of looked up now.
        ctx.refs.push_back({&v.RawId(), j.get<std::string>(), ctx.jsonPath, accepts});
    } else if constexpr (IsResourceRef<T>::value) {
        using R = typename IsResourceRef<T>::type;
        v = {};
        if (j.is_null()) return;
        if (!j.is_string()) ctx.Fail(std::string("expected a resource path, found ") + KindOf(j));
        v.path = j.get<std::string>();
        try {
            v.resource = ctx.resources.template Load<R>(v.path);
        } catch (const ContentError& e) {
            ctx.Fail(std::string("cannot load '") + v.path + "': " + e.what());
        }
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) ctx.Fail(std::string("expected an array, found ") + KindOf(j));
        v.clear();
        // Sized once before any element is read. Growing the vector element by element could move
        // its storage and leave queued references pointing at freed ids. The clear() before it
        // makes the elements start from their defaults.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            PathScope scope(ctx, "[" + std::to_string(i) + "]");
            Read(j[i], v[i], ctx);
        }
    } else if constexpr (IsArray<T>::value) {
        // The length must match exactly: a std::array of 3 accepts neither 2 nor 4 entries.
        if (!j.is_array() || j.size() != v.size())
            ctx.Fail("expected an array of " + std::to_string(v.size()) + " entries, found " + KindOf(j));
        for (size_t i = 0; i < v.size(); ++i) {
            PathScope scope(ctx, "[" + std::to_string(i) + "]");
            Read(j[i], v[i], ctx);
        }
    } else if constexpr (HasFields<T>) {
        if (!j.is_object()) ctx.Fail(std::string("expected an object, found ") + KindOf(j));
        Reader r(j, ctx);
        v.Fields(r);
        // Nested records allow no extra keys at all.
        r.RejectUnknown({}, "this record");
    } else {
        // The condition depends on T, so it fails only when this branch is chosen for an
        // unsupported type.
        static_assert(sizeof(T) == 0, "field type not supported by the field visitors");
    }
}

// --- writing (debugging and tests)

template <class T>
nlohmann::json Write(const T& v);

class Writer {
public:
    explicit Writer(nlohmann::json& out) : out_(out) {}
    template <class T>
    void operator()(const char* name, T& field) { out_[name] = Write(field); }

private:
    nlohmann::json& out_;
};

template <class T>
nlohmann::json Write(const T& v) {
    if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return v;
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<std::underlying_type_t<T>>(v);
    } else if constexpr (std::is_same_v<T, Vec3>) {
        return nlohmann::json::array({v.x, v.y, v.z});
    } else if constexpr (std::is_same_v<T, Vec2>) {
        return nlohmann::json::array({v.x, v.y});
    } else if constexpr (std::is_same_v<T, Color>) {
        return nlohmann::json::array({v.r, v.g, v.b, v.a});
    } else if constexpr (std::is_same_v<T, Quat>) {
        // Only the angle about z is written; a turn about x or y does not appear in the output.
        return v.ZDegrees();
    } else if constexpr (IsHandle<T>::value) {
        // An id local to a template is written as its index, for example "@3", without looking up
        // an object.
        if (v.Id().IsTemplateLocal()) return "@" + std::to_string(v.Id().index);
        if (auto* obj = v.Get()) {
            // This is the node's name, not its path; for a component handle it is the name of the
            // node that holds it.
            if constexpr (std::is_same_v<typename IsHandle<T>::type, Node>) return obj->Name();
            else return obj->GetNode().Name();
        }
        return nullptr;
    } else if constexpr (IsResourceRef<T>::value) {
        // The path is written only when a resource is held, otherwise null.
        return v.resource ? nlohmann::json(v.path) : nlohmann::json(nullptr);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        auto a = nlohmann::json::array();
        for (const auto& e : v) a.push_back(Write(e));
        return a;
    } else if constexpr (HasFields<T>) {
        nlohmann::json o = nlohmann::json::object();
        Writer w(o);
        // Fields is not a const member, but Writer only reads what it is given, so the value stays
        // unchanged.
        const_cast<T&>(v).Fields(w);
        return o;
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the field visitors");
    }
}

// --- cloning: the source's fields are visited first to collect their addresses, then the
// destination's fields in the same order.

class AddressCollector {
public:
    template <class T>
    void operator()(const char*, T& field) { addresses.push_back(&field); }
    // Types are erased here; Cloner restores each one from the type of the destination field at
    // the same position.
    std::vector<const void*> addresses;
};

template <class T>
void Clone(T& dst, const T& src, const CloneContext& ctx);

class Cloner {
public:
    Cloner(const std::vector<const void*>& src, const CloneContext& ctx) : src_(src), ctx_(ctx) {}
    template <class T>
    void operator()(const char*, T& field) { Clone(field, *static_cast<const T*>(src_[next_++]), ctx_); }

private:
    const std::vector<const void*>& src_;
    const CloneContext& ctx_;
    size_t next_ = 0;
};

template <class T>
void CloneRecord(T& dst, const T& src, const CloneContext& ctx) {
    AddressCollector collect;
    // Saves regrowing the list for records of up to 32 fields; longer ones still work.
    collect.addresses.reserve(32);
    const_cast<T&>(src).Fields(collect);
    // Cloner holds a reference to the list, so `collect` must live until Fields returns.
    Cloner c(collect.addresses, ctx);
    dst.Fields(c);
}

// Handles are remapped so that the clone refers to its own objects. Containers and records are
// walked so that handles inside them are found as well, and everything else is plainly assigned.
template <class T>
void Clone(T& dst, const T& src, const CloneContext& ctx) {
    if constexpr (IsHandle<T>::value) {
        using Target = typename IsHandle<T>::type;
        if constexpr (std::is_same_v<Target, Node>) {
            dst = T::FromId(ctx.Remap(src.Id(), nullptr));
        } else {
            dst = T::FromId(ctx.Remap(src.Id(), [](Node& n) -> Component* { return n.GetComponent<Target>(); }));
        }
    } else if constexpr (IsVector<T>::value) {
        // Shrinks or grows the destination to fit, so elements left from its defaults do not
        // survive.
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) Clone(dst[i], src[i], ctx);
    } else if constexpr (IsArray<T>::value) {
        for (size_t i = 0; i < src.size(); ++i) Clone(dst[i], src[i], ctx);
    } else if constexpr (HasFields<T>) {
        CloneRecord(dst, src, ctx);
    } else {
        dst = src;
    }
}

}  // namespace fields
}  // namespace eng
