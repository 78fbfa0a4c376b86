/*
 * Turns SVG text into a texture at the current raster density, going through an optional disk
 * cache of raw pixels. LoadResource gathers the text, size and optional settings, then rasterises
 * once; GetTexture does so again when the shared density differs from the one the sprite last
 * used. Rasterise works out the pixel size and asks RasterSurface, which tries the cache before
 * SDL_image and stores what it had to make. Sprites made by FromTexture have no SVG text, so a
 * density change leaves them alone.
 */
#include "render/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/ContentError.h"
#include "core/Resources.h"
#include "platform/DiskCache.h"
#include "platform/Hash64.h"
#include "render/SvgSize.h"
#include "render/Texture.h"

namespace eng {
namespace {

// Shared by all sprites, and atomic because the scene-loading thread can read it while the
// renderer sets it.
std::atomic<float> gRasterPpu{64.0f};

// Raise when the same SVG at the same size would give other cached pixels (how it is rasterised
// or how the pixels are stored); SDL_image's own version is part of the key too.
constexpr int kRasterFormat = 1;

// Computed on the first call and then reused; the language runs this initialisation once even when
// two threads arrive together.
uint64_t RasterVersion() {
    static const uint64_t version = [] {
        const SDL_version* img = IMG_Linked_Version();
        char text[96];
        std::snprintf(text, sizeof text, "svg raster %d, SDL_image %d.%d.%d, RGBA32 rows", kRasterFormat, img->major,
                      img->minor, img->patch);
        return Hash64(text);
    }();
    return version;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Least significant byte first on every machine: 300 is stored as 2C 01 00 00. GetU32 relies on
// the same order.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// The top byte is widened to unsigned before its shift, since from 128 up it would reach the sign
// bit of an int.
uint32_t GetU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24); }

// The cached pixels of a w × h raster: width, height, then RGBA32 rows.
SurfacePtr FromCache(const DiskCache& cache, const CacheKey& key, int w, int h) {
    const auto payload = cache.Read(key);
    const size_t row = static_cast<size_t>(w) * 4;
    // The total size is tested before the header is read, so GetU32 never runs past a short
    // payload. A 2 × 3 raster needs 8 + 2 × 4 × 3 = 32 bytes. Any mismatch counts as a miss, and
    // the picture is rasterised again.
    if (!payload || payload->size() != 8 + row * static_cast<size_t>(h) || GetU32(payload->data()) != static_cast<uint32_t>(w) ||
        GetU32(payload->data() + 4) != static_cast<uint32_t>(h))
        return nullptr;
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!s) return nullptr;
    // Copied row by row because the surface's pitch may be larger than the 4 × w bytes the payload
    // holds for a row.
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch, payload->data() + 8 + y * row, row);
    return s;
}

void ToCache(const DiskCache& cache, const CacheKey& key, const SDL_Surface& s) {
    const size_t row = static_cast<size_t>(s.w) * 4;
    std::vector<uint8_t> payload;
    payload.reserve(8 + row * static_cast<size_t>(s.h));
    PutU32(payload, static_cast<uint32_t>(s.w));
    PutU32(payload, static_cast<uint32_t>(s.h));
    for (int y = 0; y < s.h; ++y) {
        const auto* p = static_cast<const uint8_t*>(s.pixels) + static_cast<size_t>(y) * s.pitch;
        payload.insert(payload.end(), p, p + row);
    }
    cache.Write(key, payload);
}

// The SVG at w × h pixels, in RGBA32: from the disk cache when it holds it, else rasterised (and
// then cached). Null when SDL_image cannot rasterise it.
SurfacePtr RasterSurface(const std::string& svg, uint64_t svgHash, int w, int h, const DiskCache* cache) {
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    const CacheKey key{.kind = "sprites", .content = svgHash, .variant = size, .version = RasterVersion()};
    if (cache)
        if (SurfacePtr hit = FromCache(*cache, key, w, h)) return hit;
    // The stream reads the bytes of svg in place, and the SVG loader does not close it, so it is
    // closed below whether or not loading worked.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SurfacePtr raw(IMG_LoadSizedSVG_RW(rw, w, h));
    SDL_RWclose(rw);
    if (!raw) return nullptr;
    // The cache stores bare RGBA32 rows without naming a format, so the conversion has to come
    // before ToCache.
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (rgba && cache) ToCache(*cache, key, *rgba);
    return rgba;
}

}  // namespace

// An output 700 pixels high asks for 70; 70 / 8 = 8.75 rounds to 9, giving 72. The floor of 16
// also keeps the density above zero when the output height is 0.
void Sprite::SetRasterPixelsPerUnit(float ppu) { gRasterPpu = std::max(16.0f, std::round(ppu / 8.0f) * 8.0f); }
float Sprite::RasterPixelsPerUnit() { return gRasterPpu; }

std::shared_ptr<Sprite> Sprite::LoadResource(Resources& res, const std::string& path) {
    const std::string file = path + ".svg";
    const std::string full = (res.Root() / file).string();
    std::string text = res.ReadText(file);
    SvgExtent svgSize;
    if (!ReadSvgSize(text, svgSize)) throw ContentError(full, "", "the <svg> element needs width and height (or a viewBox)");

    auto sprite = std::make_shared<Sprite>();
    sprite->name_ = path;
    float ppu = 64;
    const std::string meta = path + ".sprite.json";
    if (res.Exists(meta)) {
        const nlohmann::json j = res.ReadJson(meta);
        const std::string metaFull = (res.Root() / meta).string();
        // A known key with a wrong type or a value out of range fails its test and ends in the
        // same error as an unknown key.
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "pivot" && it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
                sprite->pivot_ = {(*it)[0].get<float>(), (*it)[1].get<float>()};
            } else if (it.key() == "pixelsPerUnit" && it->is_number() && it->get<float>() > 0) {
                ppu = it->get<float>();
            } else if (it.key() == "rasterScale" && it->is_number() && it->get<float>() >= 1 && it->get<float>() <= 8) {
                sprite->rasterScale_ = it->get<float>();
            } else {
                throw ContentError(metaFull, "$." + it.key(),
                                   "expected \"pivot\": [x, y], \"pixelsPerUnit\": n > 0 or \"rasterScale\": 1 to 8");
            }
        }
    }
    sprite->size_ = {svgSize.width / ppu, svgSize.height / ppu};
    // The hash is taken before the text is moved away. Rasterise reads the size, text, hash and
    // cache, so all four are set before it is called.
    sprite->svgHash_ = Hash64(text);
    sprite->svg_ = std::move(text);
    sprite->cache_ = res.DiskCacheOrNull();
    if (!sprite->Rasterise(RasterPixelsPerUnit()))
        throw ContentError(full, "", std::string("cannot rasterise the SVG: ") + IMG_GetError());
    return sprite;
}

bool Sprite::Rasterise(float raster) const {
    // A side of 1.5 units at density 72 with a raster scale of 2 becomes 216 pixels; a side that
    // rounds to 0 still gets one.
    const int pw = std::max(1, static_cast<int>(std::lround(size_.x * raster * rasterScale_)));
    const int ph = std::max(1, static_cast<int>(std::lround(size_.y * raster * rasterScale_)));
    const SurfacePtr surface = RasterSurface(svg_, svgHash_, pw, ph, cache_.get());
    if (!surface) return false;
    bool ok = true;
    // An existing texture is refilled rather than replaced, so references handed out earlier still
    // point at the sprite's current texture.
    if (texture_) ok = texture_->ReplacePixels(surface.get());
    else ok = (const_cast<Sprite*>(this)->texture_ = Texture::FromSurface(surface.get())) != nullptr;
    if (ok) rasterPpu_ = raster;
    return ok;
}

const Texture& Sprite::GetTexture() const {
    if (!svg_.empty()) {
        const float want = RasterPixelsPerUnit();
        if (want != rasterPpu_ && !Rasterise(want)) rasterPpu_ = want;  // keep the old pixels; do not retry each frame
    }
    return *texture_;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
    auto s = std::make_shared<Sprite>();
    // The texture must not be null, and its size is read before the pointer is moved below. 100
    // pixels at 50 per unit make 2 world units.
    s->size_ = {static_cast<float>(texture->Width()) / pixelsPerUnit, static_cast<float>(texture->Height()) / pixelsPerUnit};
    s->texture_ = std::move(texture);
    s->pivot_ = pivot;
    return s;
}

}  // namespace eng
