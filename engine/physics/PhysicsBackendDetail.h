#pragma once
// Private to engine/physics: small helpers the parts of PhysicsBackend share.
#include <cstdint>
#include <numbers>

#include "core/LayerTable.h"
#include "core/Math.h"
#include "core/Node.h"

namespace eng::physics_detail {

inline constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

inline uint64_t PairKey(uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; }
inline float ZRadians(const Quat& q) { return q.ZDegrees() * kDegToRad; }
// Code may give a node any number; physics reads one outside 0..31 as the default layer.
inline int LayerOf(const Node& n) { return n.Layer() >= 0 && n.Layer() < LayerTable::kCount ? n.Layer() : 0; }

}  // namespace eng::physics_detail
