// A frame of 1,000 32-pixel sprites at 1136 × 640, through the engine's renderer and through a
// bare SDL loop drawing the same picture at the same places, in one run: the engine's cost over
// the bare loop's is the ratio (goal: at most 1.1). Both draw with the filtering the engine
// chooses for its renderer (smooth on an accelerated one), set on the bare loop's texture itself,
// and both wait for the GPU each frame. They take turns, a few frames each, so that the machine's
// load falls on both alike.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kSprites = 1000;
constexpr int kTurn = 50;  // frames in a row of one loop

// CPU time of the calling thread: what the loop itself costs, apart from the GPU's threads.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::vector<eng::Vec2> Places() {
    eng::Random rnd(7);
    std::vector<eng::Vec2> p;
    for (int i = 0; i < kSprites; ++i) p.push_back({rnd.Range(-8.5f, 8.5f), rnd.Range(-4.75f, 4.75f)});
    return p;
}

// The same frame without the engine: one window, one texture, a copy per sprite.
struct BareLoop {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_FRect> rects;

    bool Open(const eng::Texture& picture, SDL_ScaleMode filtering) {
        window = SDL_CreateWindow("bare", 0, 0, 1136, 640, 0);
        renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!renderer) return false;
        texture = SDL_CreateTextureFromSurface(renderer, static_cast<SDL_Surface*>(picture.Surface()));
        if (!texture) return false;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, filtering);
        for (eng::Vec2 p : Places()) rects.push_back({568 + p.x * 64 - 16, 320 - p.y * 64 - 16, 32, 32});
        return true;
    }
    void Frame() {
        SDL_SetRenderDrawColor(renderer, 25, 25, 30, 255);
        SDL_RenderClear(renderer);
        for (const SDL_FRect& d : rects) SDL_RenderCopyF(renderer, texture, nullptr, &d);
        SDL_RenderPresent(renderer);
        uint32_t pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    ~BareLoop() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

void BM_RenderThousandSprites(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    eng::Renderer renderer({.width = 1136, .height = 640, .vsync = false, .title = "bench"});
    if (!renderer.Open()) {
        state.SkipWithError(renderer.Error().c_str());
        return;
    }
    eng::ComponentRegistry reg;
    eng::RegisterRenderComponents(reg);
    eng::World world(reg, {.contentRoot = KZ_BENCH_CONTENT_DIR, .seed = 1});
    world.AddSystem(renderer);
    world.CreateNode("camera").AddComponent<eng::Camera>();
    auto sprite = world.GetResources().Load<eng::Sprite>("art/dot32");
    for (eng::Vec2 p : Places()) {
        eng::Node& n = world.CreateNode("s");
        n.SetLocalPosition({p.x, p.y, 0});
        n.AddComponent<eng::SpriteRenderer>().SetSprite(sprite);
    }
    // The engine's renderer has chosen its filtering by now (a hint read when textures are made).
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    const bool smooth = hint && (std::strcmp(hint, "1") == 0 || std::strcmp(hint, "linear") == 0);
    BareLoop bare;
    if (!bare.Open(sprite->GetTexture(), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest)) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (int i = 0; i < kTurn; ++i) {
        world.Frame(1.0 / 60);
        bare.Frame();
    }
    using Clock = std::chrono::steady_clock;
    double engineSeconds = 0, bareSeconds = 0, engineCpu = 0, bareCpu = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const double c0 = ThreadSeconds();
        for (int i = 0; i < kTurn; ++i) {
            world.Frame(1.0 / 60);
            renderer.Finish();
        }
        const auto t1 = Clock::now();
        const double c1 = ThreadSeconds();
        for (int i = 0; i < kTurn; ++i) bare.Frame();
        const auto t2 = Clock::now();
        const double c2 = ThreadSeconds();
        engineSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        engineCpu += c1 - c0;
        bareCpu += c2 - c1;
        frames += kTurn;
    }
    const double n = static_cast<double>(frames ? frames : 1);
    state.counters["engine_ms"] = engineSeconds * 1000 / n;
    state.counters["bare_ms"] = bareSeconds * 1000 / n;
    state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
    // The same on the calling thread's clock: the loops' own work, without the GPU's threads.
    state.counters["engine_cpu_ms"] = engineCpu * 1000 / n;
    state.counters["bare_cpu_ms"] = bareCpu * 1000 / n;
    state.counters["smooth"] = smooth;
    state.counters["commands"] = static_cast<double>(renderer.LastFrame().Size());
    world.RemoveSystem(renderer);
}
BENCHMARK(BM_RenderThousandSprites)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
