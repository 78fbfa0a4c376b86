// A frame of 1,000 32-pixel sprites at 1136 × 640: through the engine's renderer, and through a
// bare SDL loop drawing the same picture at the same places. Both wait for the GPU each frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kSprites = 1000;

void UseOffscreenVideo() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }

std::vector<eng::Vec2> Places() {
    eng::Random rnd(7);
    std::vector<eng::Vec2> p;
    for (int i = 0; i < kSprites; ++i) p.push_back({rnd.Range(-8.5f, 8.5f), rnd.Range(-4.75f, 4.75f)});
    return p;
}

void BM_RenderThousandSpritesEngine(benchmark::State& state) {
    UseOffscreenVideo();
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
    for (int i = 0; i < 10; ++i) world.Frame(1.0 / 60);
    for (auto _ : state) {
        world.Frame(1.0 / 60);
        renderer.Finish();
    }
    state.counters["commands"] = static_cast<double>(renderer.LastFrame().Size());
    world.RemoveSystem(renderer);
}
BENCHMARK(BM_RenderThousandSpritesEngine)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_RenderThousandSpritesBareSdl(benchmark::State& state) {
    UseOffscreenVideo();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_Window* w = SDL_CreateWindow("bare", 0, 0, 1136, 640, 0);
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    eng::Sprite::SetRasterPixelsPerUnit(64);
    eng::ComponentRegistry reg;
    eng::World world(reg, {.contentRoot = KZ_BENCH_CONTENT_DIR, .seed = 1});
    auto sprite = world.GetResources().Load<eng::Sprite>("art/dot32");
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r, static_cast<SDL_Surface*>(sprite->GetTexture().Surface()));
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    std::vector<SDL_FRect> rects;
    for (eng::Vec2 p : Places()) rects.push_back({568 + p.x * 64 - 16, 320 - p.y * 64 - 16, 32, 32});
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 25, 25, 30, 255);
        SDL_RenderClear(r);
        for (const SDL_FRect& d : rects) SDL_RenderCopyF(r, tex, nullptr, &d);
        SDL_RenderPresent(r);
        uint32_t pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_RenderThousandSpritesBareSdl)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
