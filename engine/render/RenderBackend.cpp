/*
 * Carries out draw lists through SDL, either in a window or into a PNG file, and offers a backend
 * that draws nothing. Execute holds the drawing shared by the window and the PNG writer; each
 * passes in its own way to get a GPU copy of a texture. The window backend keeps those copies in
 * the textures themselves, marked with its id, while the PNG writer keeps them in a map for one
 * call.
 */
#include "render/RenderBackend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cmath>
#include <unordered_map>

#include "platform/Log.h"
#include "render/Texture.h"

namespace eng {

namespace detail {
// Set to the window backend's id when Open succeeds and back to 0 when that backend is destroyed.
// Ids start at 1, so 0 stands for no live backend.
extern std::atomic<uint32_t> gLiveBackendId;
}

namespace {

// Clamping comes first, since a value outside 0..1 would not fit the byte. Rounding is to the
// nearest: 0.5 gives 127.5, which becomes 128.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Runs the commands of a list on an SDL renderer whose target is `size` pixels; `textureOf` gives
// the GPU copy of a texture.
template <class TextureOf>
void Execute(SDL_Renderer* r, Vec2 size, const DrawList& list, TextureOf&& textureOf) {
    const Color& bg = list.clearColor;
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawColor(r, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // Starts as a rectangle that ordinary commands do not have, so the first command sets its
    // clip.
    RectF clip{-1, -1, -1, -1};
    // Tint changes cost a call each; runs of one picture in one tint (bullets, coins) skip them.
    SDL_Texture* tinted = nullptr;
    uint32_t tint = 0;
    Color tintColor{-1, -1, -1, -1};  // the command colour `tint` came from
    for (const DrawCommand& c : list.Commands()) {
        if (c.clip.x != clip.x || c.clip.y != clip.y || c.clip.w != clip.w || c.clip.h != clip.h) {
            clip = c.clip;
            const SDL_Rect rc{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
                              static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
            // Clipping to the whole target clips nothing, and a scissor test costs the GPU on every pixel.
            const bool whole = rc.x <= 0 && rc.y <= 0 && rc.x + rc.w >= size.x && rc.y + rc.h >= size.y;
            // Both a zero width and a clip over the whole target switch clipping off.
            SDL_RenderSetClipRect(r, clip.w > 0 && !whole ? &rc : nullptr);
        }
        const SDL_FRect dst{c.dst.x, c.dst.y, c.dst.w, c.dst.h};
        // The fill uses the draw colour, not a texture's tint, so the remembered tint stays valid
        // across it.
        if (!c.texture) {
            SDL_SetRenderDrawColor(r, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a));
            SDL_RenderFillRectF(r, &dst);
            continue;
        }
        SDL_Texture* t = textureOf(*c.texture);
        // A texture without a GPU copy loses only its own command; the rest of the frame is still
        // drawn.
        if (!t) continue;
        // SDL keeps the tint in each texture, so a change of texture sets it again. The float
        // comparison comes first because it avoids the conversion to bytes. Colours that differ
        // but round alike also skip the calls: red 0.5 and 0.501 both become 128.
        if (t != tinted || !(c.color == tintColor)) {
            const uint32_t rgba = (uint32_t{Byte(c.color.r)} << 24) | (uint32_t{Byte(c.color.g)} << 16) |
                                  (uint32_t{Byte(c.color.b)} << 8) | Byte(c.color.a);
            if (t != tinted || rgba != tint) {
                SDL_SetTextureColorMod(t, Byte(c.color.r), Byte(c.color.g), Byte(c.color.b));
                SDL_SetTextureAlphaMod(t, Byte(c.color.a));
                tinted = t;
                tint = rgba;
            }
            tintColor = c.color;
        }
        // Declared outside the `if` because srcp may point to it until the copy call. A null srcp
        // means the whole texture.
        SDL_Rect src;
        const SDL_Rect* srcp = nullptr;
        if (c.src.w > 0) {
            src = {static_cast<int>(c.src.x), static_cast<int>(c.src.y), static_cast<int>(std::lround(c.src.w)),
                   static_cast<int>(std::lround(c.src.h))};
            srcp = &src;
        }
        const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        if (c.angle == 0 && flip == 0) {
            SDL_RenderCopyF(r, t, srcp, &dst);
        } else {
            // The null centre makes SDL turn the picture about the middle of dst.
            SDL_RenderCopyExF(r, t, srcp, &dst, c.angle, nullptr, static_cast<SDL_RendererFlip>(flip));
        }
    }
    SDL_RenderSetClipRect(r, nullptr);
}

// Stands in for a window: it answers with a size and discards every list it is given.
class NullBackend final : public RenderBackend {
public:
    NullBackend(int w, int h) : size_{static_cast<float>(w), static_cast<float>(h)} {}
    Vec2 OutputSize() const override { return size_; }
    void Submit(const DrawList&) override {}
    void Resized(int w, int h) override {
        // A zero or negative size is ignored and the last good one stays.
        if (w > 0 && h > 0) size_ = {static_cast<float>(w), static_cast<float>(h)};
    }

private:
    Vec2 size_;
};

// Owns the SDL window and its renderer. Open must succeed before the other methods are used, as
// they pass both pointers on unchecked.
class WindowBackend final : public RenderBackend {
public:
    ~WindowBackend() override {
        detail::gLiveBackendId = 0;  // textures drop their copies: they go with the renderer
        // Open can fail part way, so either pointer may still be null. The renderer goes before
        // the window it draws to.
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // A missing or broken icon leaves the system's default: it is not worth stopping for.
    void SetIcon(const std::string& svg) {
        constexpr int kIconPixels = 128;
        SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
        SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, kIconPixels, kIconPixels) : nullptr;
        // The SVG loader leaves the stream open, so it is closed here whether or not loading
        // worked.
        if (rw) SDL_RWclose(rw);
        if (!icon) {
            Log::Dev("no window icon from '", svg, "': ", SDL_GetError());
            return;
        }
        SDL_SetWindowIcon(window_, icon);
        // SDL has made its own copy of the icon by now.
        SDL_FreeSurface(icon);
    }

    // Works in the order SDL needs: video system, window, renderer. On failure it fills `error`
    // and leaves what was already made to the destructor.
    bool Open(const RenderSettings& s, std::string& error) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("cannot start the video system: ") + SDL_GetError();
            return false;
        }
        // With high-DPI allowed, the output may have more pixels than the window's size suggests,
        // which is why OutputSize asks the renderer.
        const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | (s.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        SDL_SetWindowMinimumSize(window_, 284, 160);
        if (!s.iconFile.empty()) SetIcon(s.iconFile);
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
        if (!renderer_) {
            Log::Dev("no accelerated renderer (", SDL_GetError(), "); drawing in software");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer_) {
            error = std::string("cannot make a renderer: ") + SDL_GetError();
            return false;
        }
        SDL_RendererInfo info;
        SDL_GetRendererInfo(renderer_, &info);
        // Smoothing is cheap on the GPU and expensive in software.
        const bool accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        // SDL reads this hint when a texture is created, so it has to be set before GpuCopy makes
        // the first one. "1" is linear filtering, "0" nearest pixel.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, accelerated ? "1" : "0");
        Log::Dev("renderer: ", info.name, accelerated ? " (accelerated)" : " (software)");
        // The counter is shared by all window backends, so a copy made for an earlier renderer is
        // not taken for one of this renderer's.
        static std::atomic<uint32_t> nextId{1};
        id_ = nextId++;
        detail::gLiveBackendId = id_;
        fullscreen_ = s.fullscreen;
        return true;
    }

    Vec2 OutputSize() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    void Submit(const DrawList& list) override {
        // The size is asked for on each frame, so a resized window needs no further handling here.
        Execute(renderer_, OutputSize(), list, [this](const Texture& t) -> SDL_Texture* { return GpuCopy(t); });
        SDL_RenderPresent(renderer_);
    }

    bool HasWindow() const override { return true; }
    void Finish() override {
        // Reading one pixel back is the only portable way to wait for the GPU.
        uint32_t pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    void SetFullscreen(bool on) override {
        // The flag changes only if SDL accepted the switch, so Fullscreen() keeps telling the real
        // state after a refusal.
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
    }
    bool Fullscreen() const override { return fullscreen_; }

private:
    // Handed to SetCache along with each copy; it takes void* because the texture's cache is
    // untyped.
    static void DestroyGpu(void* p) { SDL_DestroyTexture(static_cast<SDL_Texture*>(p)); }

    // The texture's copy on this renderer, made on first use and brought up to date when its
    // pixels change: in place while the size and format stay (changing text), else made anew.
    SDL_Texture* GpuCopy(const Texture& t) {
        if (void* cached = t.CachedFor(id_)) return static_cast<SDL_Texture*>(cached);
        auto* surface = static_cast<SDL_Surface*>(t.Surface());
        if (auto* gpu = static_cast<SDL_Texture*>(t.StaleCacheFor(id_))) {
            Uint32 format = 0;
            int w = 0, h = 0;
            // SDL may have chosen another pixel format when it made the copy. The surface's raw
            // rows fit only if format and size both match; otherwise, or if the update fails, a
            // new copy is made below.
            if (SDL_QueryTexture(gpu, &format, nullptr, &w, &h) == 0 && format == surface->format->format &&
                w == surface->w && h == surface->h && SDL_UpdateTexture(gpu, nullptr, surface->pixels, surface->pitch) == 0) {
                // Drawing sees textures as const, yet the cache has to be marked current for this
                // id.
                const_cast<Texture&>(t).SetCache(id_, gpu, &DestroyGpu);
                return gpu;
            }
        }
        SDL_Texture* gpu = SDL_CreateTextureFromSurface(renderer_, surface);
        // Nothing is cached on failure, so the next draw of this texture tries again.
        if (!gpu) return nullptr;
        SDL_SetTextureBlendMode(gpu, SDL_BLENDMODE_BLEND);
        const_cast<Texture&>(t).SetCache(id_, gpu, &DestroyGpu);
        return gpu;
    }

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    uint32_t id_ = 0;
    bool fullscreen_ = false;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeNullBackend(int width, int height) {
    return std::make_unique<NullBackend>(width, height);
}

std::unique_ptr<RenderBackend> MakeWindowBackend(const RenderSettings& settings, std::string& error) {
    auto b = std::make_unique<WindowBackend>();
    // Returning null destroys the half-opened backend, which releases whatever Open had made.
    if (!b->Open(settings, error)) return nullptr;
    return b;
}

// Replays the list on a software renderer that draws into a surface in memory, so no window is
// needed. On failure `error` says why and the result is false.
bool WriteDrawListPng(const DrawList& list, int width, int height, const std::string& path, std::string& error) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!target) {
        error = SDL_GetError();
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    if (!r) {
        error = SDL_GetError();
        SDL_FreeSurface(target);
        return false;
    }
    std::unordered_map<const Texture*, SDL_Texture*> made;
    Execute(r, {static_cast<float>(width), static_cast<float>(height)}, list, [&](const Texture& t) -> SDL_Texture* {
        // The entry starts as null and stays so if the conversion fails: a broken texture is tried
        // once per picture and its commands are skipped.
        auto [it, fresh] = made.emplace(&t, nullptr);
        if (fresh) {
            it->second = SDL_CreateTextureFromSurface(r, static_cast<SDL_Surface*>(t.Surface()));
            if (it->second) SDL_SetTextureBlendMode(it->second, SDL_BLENDMODE_BLEND);
        }
        return it->second;
    });
    // SDL may hold drawing commands back in a batch; presenting carries them out, so the surface
    // is complete before it is saved.
    SDL_RenderPresent(r);
    const bool ok = IMG_SavePNG(target, path.c_str()) == 0;
    if (!ok) error = std::string("cannot write ") + path + ": " + IMG_GetError();
    SDL_DestroyRenderer(r);  // its textures go with it
    // Freed after the renderer, which draws into this surface.
    SDL_FreeSurface(target);
    return ok;
}

}  // namespace eng
