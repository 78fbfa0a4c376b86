#pragma once
// What one frame draws: commands in target pixels (origin top-left, y down), already sorted.
// The null backend keeps them for tests; the SDL backend executes them.
#include <cstdint>
#include <vector>

#include "core/Math.h"

namespace eng {

class Texture;

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    template <class V>
    void Fields(V& v) {
        v("x", x);
        v("y", y);
        v("w", w);
        v("h", h);
    }
};

struct DrawCommand {
    const Texture* texture = nullptr;  // null: a filled rectangle in `color`
    RectF src;                         // texture pixels; w == 0 means the whole texture
    RectF dst;                         // target pixels
    float angle = 0;                   // degrees, clockwise on screen, about the centre of dst
    bool flipX = false;
    bool flipY = false;
    Color color;                       // tint and opacity
    RectF clip;                        // w == 0: no clipping
    uint32_t tag = 0;                  // who drew it (tests): a renderer component's object index
};

class DrawList {
public:
    DrawList() { commands_.reserve(4096); }
    void Clear() { commands_.clear(); }
    void Add(const DrawCommand& c) { commands_.push_back(c); }
    const std::vector<DrawCommand>& Commands() const { return commands_; }
    std::vector<DrawCommand>& Commands() { return commands_; }
    size_t Size() const { return commands_.size(); }
    Color clearColor = Color::Black();

private:
    std::vector<DrawCommand> commands_;
};

}  // namespace eng
