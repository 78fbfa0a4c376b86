#pragma once
// A sprite: a picture with its size in world units and its pivot, rasterised from an SVG file of
// content/ at the display's pixel density, so it is sharp at any window size.
//
// Loading rasterises (on the scene-loading thread) at the density the renderer set; with a disk
// cache the pixels come from there when the same SVG was rasterised at the same size before.
//
// content/<path>.svg is the picture; its own width and height are in reference pixels (64 to a
// world unit at the reference screen of 1136 × 640). An optional content/<path>.sprite.json
// gives { "pivot": [0.5, 0.5], "pixelsPerUnit": 64 }.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Math.h"

namespace eng {

class DiskCache;
class Resources;
class Texture;

class Sprite {
public:
    static std::shared_ptr<Sprite> LoadResource(Resources& res, const std::string& path);
    /// A sprite over a whole texture (text, generated pictures).
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit,
                                               Vec2 pivot = {0.5f, 0.5f});

    const std::string& Name() const { return name_; }
    /// The picture, rasterised again first if the display's pixel density changed since (a window
    /// resized or made full screen), so it stays sharp. Main thread only.
    const Texture& GetTexture() const;
    const std::shared_ptr<Texture>& TexturePtr() const { return texture_; }
    /// Size in world units (reference pixels / pixels per unit).
    Vec2 Size() const { return size_; }
    /// Pivot in 0..1 of the size, from the bottom-left.
    Vec2 Pivot() const { return pivot_; }

    /// Pixels per world unit used to rasterise SVG files: about 64 × (output height / 640), in
    /// steps of 8 so that resizing a window does not re-rasterise on every frame. Set by the
    /// renderer before content loads and when the output size changes.
    static void SetRasterPixelsPerUnit(float ppu);
    static float RasterPixelsPerUnit();

private:
    bool Rasterise(float ppu) const;
    std::string name_;
    std::string svg_;  // kept to rasterise again at another density; empty for plain textures
    uint64_t svgHash_ = 0;
    std::shared_ptr<const DiskCache> cache_;
    mutable float rasterPpu_ = 0;
    float rasterScale_ = 1;  // drawn this much larger than its size (a tweened scale): more pixels
    std::shared_ptr<Texture> texture_;
    Vec2 size_;
    Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace eng
