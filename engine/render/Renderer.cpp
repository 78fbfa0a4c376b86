#include "render/Renderer.h"

#include <algorithm>

#include "core/Node.h"
#include "input/Key.h"
#include "platform/Log.h"
#include "render/Camera.h"
#include "render/RenderBackend.h"
#include "render/Renderable.h"
#include "render/Sprite.h"

namespace eng {
namespace {

// Stable and allocation-free, for the few cameras and passes of a frame.
template <class T, class Less>
void InsertionSort(std::vector<T>& v, Less less) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && less(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

}  // namespace

Renderer::Renderer(RenderSettings settings) : settings_(std::move(settings)) {
    renderables_.reserve(1024);
    sortScratch_.reserve(1024);
}

Renderer::~Renderer() = default;

bool Renderer::Open() {
    if (!settings_.headless) {
        backend_ = MakeWindowBackend(settings_, error_);
        if (!backend_) return false;
    } else {
        backend_ = MakeNullBackend(settings_.width, settings_.height);
    }
    // Pictures are rasterised for the pixels they will cover: 64 per unit on a 640-pixel-high screen.
    Sprite::SetRasterPixelsPerUnit(64.0f * OutputSize().y / 640.0f);
    return true;
}

bool Renderer::HasWindow() const { return backend_ && backend_->HasWindow(); }

Vec2 Renderer::OutputSize() const {
    if (backend_) return backend_->OutputSize();
    return {static_cast<float>(settings_.width), static_cast<float>(settings_.height)};
}

void Renderer::Render(World&) {
    list_.Clear();
    lastSkipped_ = !DrawsFrames();
    if (lastSkipped_) return;
    ++framesDrawn_;
    BuildList();
    if (backend_) backend_->Submit(list_);
}

void Renderer::BuildList() {
    list_.Clear();
    const Vec2 out = OutputSize();
    cameraScratch_.assign(cameras_.begin(), cameras_.end());
    InsertionSort(cameraScratch_, [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    list_.clearColor = Color::Black();
    uint32_t overlayLayers = 0;
    for (const Camera* cam : cameraScratch_)
        if (cam->overlay) overlayLayers |= cam->cullingMask;
    bool first = true;
    for (Camera* cam : cameraScratch_) {
        if (cam->overlay) continue;
        DrawCamera(*cam, out, first, overlayLayers);
        first = false;
    }
    InsertionSort(passes_, [](const RenderPass* a, const RenderPass* b) { return a->PassOrder() < b->PassOrder(); });
    for (RenderPass* p : passes_) p->Build(list_, out);
    for (Camera* cam : cameraScratch_)
        if (cam->overlay) DrawCamera(*cam, out, false, 0);
}

void Renderer::DrawCamera(Camera& cam, Vec2 out, bool first, uint32_t leftOut) {
    const RectF px = cam.PixelRect();
    if (cam.clear) {
        const bool whole = px.x <= 0 && px.y <= 0 && px.w >= out.x && px.h >= out.y;
        if (first && whole) list_.clearColor = cam.backgroundColor;
        else list_.Add({.dst = px, .color = cam.backgroundColor});
    }
    const Vec3 c = cam.GetNode().Position();
    const CameraView view{&cam, {c.x, c.y}, cam.PixelsPerUnit(), px};
    const uint32_t shown = cam.cullingMask & ~leftOut;
    sortScratch_.clear();
    for (Renderable* r : renderables_) {
        const Node& n = r->GetNode();
        if ((shown & (1u << n.Layer())) == 0) continue;
        sortScratch_.push_back({n.Position().z, r->sortingOrder, r->renderSeq_, r});
    }
    const auto before = [](const SortEntry& a, const SortEntry& b) {
        if (a.depth != b.depth) return a.depth > b.depth;  // farther first
        if (a.order != b.order) return a.order < b.order;
        return a.seq < b.seq;
    };
    // The list is kept in the last sorted order, and most frames move nothing in depth. A sort
    // moves this camera's renderables to the front in their new order and keeps the others in
    // theirs, so each camera finds its own already sorted on the next frame.
    if (!std::is_sorted(sortScratch_.begin(), sortScratch_.end(), before)) {
        std::sort(sortScratch_.begin(), sortScratch_.end(), before);
        restScratch_.clear();
        for (Renderable* r : renderables_)
            if ((shown & (1u << r->GetNode().Layer())) == 0) restScratch_.push_back(r);
        size_t i = 0;
        for (const SortEntry& e : sortScratch_) renderables_[i++] = e.r;
        for (Renderable* r : restScratch_) renderables_[i++] = r;
    }
    for (const SortEntry& e : sortScratch_) e.r->Draw(list_, view);
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* error) {
    if (lastSkipped_) {
        if (error) *error = "the last frame was not drawn (headless: keep frames before it is played)";
        return false;
    }
    // What was destroyed at the end of the last frame took its textures with it: the picture is
    // drawn afresh from what is on screen now.
    BuildList();
    const Vec2 out = OutputSize();
    std::string why;
    const bool ok = WriteDrawListPng(list_, static_cast<int>(out.x), static_cast<int>(out.y), path, why);
    if (!ok && error) *error = why;
    return ok;
}

void Renderer::Finish() {
    if (backend_) backend_->Finish();
}

void Renderer::SetFullscreen(bool on) {
    if (backend_) backend_->SetFullscreen(on);
}

void Renderer::ToggleFullscreen() {
    if (backend_) backend_->SetFullscreen(!backend_->Fullscreen());
}

void Renderer::OnResize(int width, int height) {
    // The output size is read from the backend every frame; sprites already loaded keep their
    // raster, new ones follow the new size.
    if (backend_) backend_->Resized(width, height);
    Sprite::SetRasterPixelsPerUnit(64.0f * OutputSize().y / 640.0f);
}

void Renderer::OnKey(int scancode) {
    if (scancode == ScanCode(Key::F11)) ToggleFullscreen();
}

void Renderer::Add(Renderable& r) {
    if (r.renderSeq_ == 0) r.renderSeq_ = nextSeq_++;
    if (std::find(renderables_.begin(), renderables_.end(), &r) == renderables_.end()) renderables_.push_back(&r);
}

void Renderer::Remove(Renderable& r) { std::erase(renderables_, &r); }

void Renderer::Add(Camera& c) {
    if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}

void Renderer::Remove(Camera& c) { std::erase(cameras_, &c); }

void Renderer::AddPass(RenderPass& p) {
    if (std::find(passes_.begin(), passes_.end(), &p) == passes_.end()) passes_.push_back(&p);
}

void Renderer::RemovePass(RenderPass& p) { std::erase(passes_, &p); }

}  // namespace eng
