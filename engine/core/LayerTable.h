#pragma once
// The 32 named layers of nodes (physics masks and cameras use them by number).
#include <array>
#include <string>
#include <string_view>

namespace eng {

class LayerTable {
public:
    static constexpr int kCount = 32;
    LayerTable();

    /// The layer's number, or -1 if no layer has that name.
    int Find(std::string_view name) const;
    const std::string& Name(int layer) const { return names_.at(static_cast<size_t>(layer)); }
    void SetName(int layer, std::string name) { names_.at(static_cast<size_t>(layer)) = std::move(name); }
    static constexpr uint32_t Mask(int layer) { return 1u << layer; }

private:
    std::array<std::string, kCount> names_;
};

}  // namespace eng
