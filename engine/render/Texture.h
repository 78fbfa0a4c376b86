#pragma once
// Pixels in memory (RGBA, straight alpha) and, made on first use, their copy on each render
// backend. Sprites, rendered text and particles all draw from textures.
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class Texture {
public:
    /// Takes an SDL surface (any format; converted to RGBA32). Engine use: keeps SDL out of headers.
    static std::shared_ptr<Texture> FromSurface(void* sdlSurface);
    /// A width×height texture from 0xRRGGBBAA pixels, row by row from the top.
    static std::shared_ptr<Texture> FromPixels(int width, int height, const uint32_t* rgba);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// The SDL_Surface (RGBA32) behind it; engine use only.
    void* Surface() const { return surface_; }
    /// 0xRRGGBBAA of a pixel (tests and tools).
    uint32_t PixelAt(int x, int y) const;
    /// Bumped when the pixels change, so backends re-upload.
    uint32_t Version() const { return version_; }
    /// New pixels (any SDL surface, converted; the caller keeps its surface). Main thread only.
    bool ReplacePixels(void* sdlSurface);
    /// A transparent width×height texture, to draw into through Surface() (engine use).
    static std::shared_ptr<Texture> Blank(int width, int height);
    /// Clears to transparent at width×height, keeping the pixel store when the size is the same,
    /// and bumps Version(): redrawing in place (changing text) makes no new texture. False when
    /// no pixels could be had.
    bool Clear(int width, int height);

    // Engine use: one cached copy per backend, keyed by the backend's id.
    void* CachedFor(uint32_t backendId) const { return backendId == cacheOwner_ && cacheVersion_ == version_ ? cache_ : nullptr; }
    /// The backend's copy even when the pixels changed since (to update it in place), or null.
    void* StaleCacheFor(uint32_t backendId) const { return backendId == cacheOwner_ ? cache_ : nullptr; }
    void SetCache(uint32_t backendId, void* gpuTexture, void (*destroy)(void*));

private:
    Texture() = default;
    void* surface_ = nullptr;
    int width_ = 0, height_ = 0;
    uint32_t version_ = 1;
    uint32_t cacheOwner_ = 0;
    uint32_t cacheVersion_ = 0;
    void* cache_ = nullptr;
    void (*destroyCache_)(void*) = nullptr;
};

}  // namespace eng
