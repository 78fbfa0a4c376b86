#pragma once
// dynamic_cast with its answer kept per concrete type. The cast itself compares type names
// (strings) on the way through the class tree, and component lookups made it the biggest single
// cost of a frame; for one concrete type the answer and the pointer offset never change.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace eng {
namespace detail {

template <class T, class B>
struct CastCache {
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool ok = false;
    };
    static constexpr size_t kSize = 32;  // indexed by 5 bits of a hash; a clash only costs a fresh cast
    static thread_local inline Entry entries[kSize];
};

}  // namespace detail

/// The same as dynamic_cast<T*>(p) for a polymorphic B.
template <class T, class B>
T* FastCast(B* p) {
    static_assert(std::is_polymorphic_v<B>);
    if constexpr (std::is_base_of_v<std::remove_cv_t<T>, std::remove_cv_t<B>>) {
        return p;
    } else {
        if (!p) return nullptr;
        using Cache = detail::CastCache<std::remove_cv_t<T>, std::remove_cv_t<B>>;
        const std::type_info& type = typeid(*p);
        auto& e = Cache::entries[((reinterpret_cast<uintptr_t>(&type) >> 3) * 0x9E3779B97F4A7C15ull) >> 59];
        using Bytes = std::conditional_t<std::is_const_v<B>, const char*, char*>;
        const auto bytes = reinterpret_cast<Bytes>(p);
        if (e.type != &type) {
            T* t = dynamic_cast<T*>(p);
            e = {&type, t ? reinterpret_cast<Bytes>(t) - bytes : 0, t != nullptr};
            return t;
        }
        return e.ok ? reinterpret_cast<T*>(bytes + e.offset) : nullptr;
    }
}

}  // namespace eng
