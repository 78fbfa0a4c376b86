#pragma once
// The renderer: a window (or none, headless), the cameras and renderables of the world, and the
// passes drawn over them (UI canvases). Each frame it builds one DrawList and hands it to the
// backend: the SDL window, or the null backend that only keeps the list (headless, tests).
#include <memory>
#include <string>
#include <vector>

#include "core/System.h"
#include "input/WindowEventListener.h"
#include "render/DrawList.h"

namespace eng {

class Camera;
class Renderable;
class RenderBackend;

struct RenderSettings {
    int width = 1136;  // window size in screen points
    int height = 640;
    bool headless = false;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Window";
};

/// Something drawn after the world's cameras, in output pixels (UI canvases), by sort order.
class RenderPass {
public:
    virtual ~RenderPass() = default;
    virtual int PassOrder() const = 0;
    virtual void Build(DrawList& list, Vec2 outputSize) = 0;
};

class Renderer : public System, public WindowEventListener {
public:
    explicit Renderer(RenderSettings settings);
    ~Renderer() override;

    /// Opens the window, or the null backend when headless or when no window can be made.
    /// Returns false (with the reason in Error()) only if nothing could be opened at all.
    bool Open();
    const std::string& Error() const { return error_; }
    bool HasWindow() const;

    void Render(World& world) override;

    /// Output size in pixels (the window's drawable size, sharper than its points on high-DPI).
    Vec2 OutputSize() const;
    const DrawList& LastFrame() const { return list_; }
    /// Draws the last frame's list into an offscreen image and writes it as PNG.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr) const;
    /// Waits for the GPU to finish the frame (for measurements).
    void Finish();
    void SetFullscreen(bool on);
    void ToggleFullscreen();
    /// Window resizes and the full-screen key (F11), from the input system.
    void OnResize(int width, int height) override;
    void OnKey(int scancode) override;

    // Registration, by the components themselves.
    void Add(Renderable& r);
    void Remove(Renderable& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void AddPass(RenderPass& p);
    void RemovePass(RenderPass& p);

private:
    RenderSettings settings_;
    std::unique_ptr<RenderBackend> backend_;
    std::string error_;
    DrawList list_;
    std::vector<Renderable*> renderables_;
    std::vector<Camera*> cameras_;
    std::vector<RenderPass*> passes_;
    struct SortEntry {
        float depth;
        int order;
        uint32_t seq;
        Renderable* r;
    };
    std::vector<SortEntry> sortScratch_;
    std::vector<Camera*> cameraScratch_;
    uint32_t nextSeq_ = 1;
};

}  // namespace eng
