/*
 * Keeps an image as an RGBA32 SDL surface owned by the texture, next to one cached GPU copy that
 * belongs to a backend. Changing the pixels through Clear or ReplacePixels raises the version,
 * which makes the cached copy stale without dropping it. SetCache then records the version it was
 * given for. The GPU copy is destroyed only while the backend that made it is the live one.
 */
#include "render/Texture.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace eng {

namespace detail {
// The id of the backend whose GPU copies are alive; copies of a closed backend died with it.
std::atomic<uint32_t> gLiveBackendId{0};
}  // namespace detail

std::shared_ptr<Texture> Texture::FromSurface(void* sdlSurface) {
    auto* src = static_cast<SDL_Surface*>(sdlSurface);
    if (!src) return nullptr;
    // The conversion yields a new surface that the texture owns, so the caller still has to free
    // its own.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return nullptr;
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = rgba;
    t->width_ = rgba->w;
    t->height_ = rgba->h;
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint32_t* pixels) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
        auto* row = reinterpret_cast<uint8_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[y * width + x];
            // RGBA32 names a byte order in memory, so writing byte by byte works on either
            // endianness: 0x11223344 is stored as 11 22 33 44.
            row[x * 4 + 0] = static_cast<uint8_t>(p >> 24);
            row[x * 4 + 1] = static_cast<uint8_t>(p >> 16);
            row[x * 4 + 2] = static_cast<uint8_t>(p >> 8);
            row[x * 4 + 3] = static_cast<uint8_t>(p);
        }
    }
    std::shared_ptr<Texture> t(new Texture());
    t->surface_ = s;
    t->width_ = width;
    t->height_ = height;
    return t;
}

std::shared_ptr<Texture> Texture::Blank(int width, int height) {
    std::shared_ptr<Texture> t(new Texture());
    if (!t->Clear(width, height)) return nullptr;
    return t;
}

bool Texture::Clear(int width, int height) {
    auto* s = static_cast<SDL_Surface*>(surface_);
    if (!s || s->w != width || s->h != height) {
        // The new surface is obtained before the old one is freed, so a failure leaves the texture
        // as it was.
        SDL_Surface* fresh = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!fresh) return false;
        if (s) SDL_FreeSurface(s);
        surface_ = s = fresh;
        width_ = width;
        height_ = height;
    }
    std::memset(s->pixels, 0, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
    ++version_;
    return true;
}

Texture::~Texture() {
    if (cache_ && destroyCache_ && cacheOwner_ == detail::gLiveBackendId.load()) destroyCache_(cache_);
    if (surface_) SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
}

bool Texture::ReplacePixels(void* sdlSurface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(static_cast<SDL_Surface*>(sdlSurface), SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    if (surface_) SDL_FreeSurface(static_cast<SDL_Surface*>(surface_));
    surface_ = rgba;
    width_ = rgba->w;
    height_ = rgba->h;
    // Without this bump CachedFor would go on returning the copy of the old pixels.
    ++version_;
    return true;
}

uint32_t Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    auto* s = static_cast<SDL_Surface*>(surface_);
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void Texture::SetCache(uint32_t backendId, void* gpuTexture, void (*destroy)(void*)) {
    // Passing the pointer already cached means the copy was updated in place, so it must not be
    // destroyed here.
    if (cache_ && destroyCache_ && cacheOwner_ == detail::gLiveBackendId.load() && cache_ != gpuTexture) destroyCache_(cache_);
    cacheOwner_ = backendId;
    cacheVersion_ = version_;
    cache_ = gpuTexture;
    destroyCache_ = destroy;
}

}  // namespace eng
