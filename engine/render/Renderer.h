#pragma once
// The renderer: a window (or none, headless), the cameras and renderables of the world, and the
// passes drawn over them (UI canvases). Each frame it builds one DrawList and hands it to the
// backend: the SDL window, or the null backend that only keeps the list (headless, tests).
//
// Headless, nobody sees a frame: the list is built (and labels laid out and rasterised) only while
// frames are kept, for a screenshot at the end or a test that reads LastFrame(). Nothing the game
// reads comes from drawing: world bounds, rects and label sizes are all computed on demand.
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
    std::string iconFile;  // an SVG the window shows as its icon; empty: the system's default
};

/// Something drawn after the world's cameras, in output pixels (UI canvases), by sort order;
/// overlay cameras draw after all of them.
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
    /// The last frame's list: empty when the last frame was not drawn (headless, frames not kept).
    const DrawList& LastFrame() const { return list_; }
    /// Headless: build every frame's list from now on (true) or draw nothing (false, the default).
    /// With a window every frame is drawn whatever this says.
    void KeepFrames(bool on) { keepFrames_ = on; }
    /// Whether the next frame will be drawn.
    bool DrawsFrames() const { return keepFrames_ || HasWindow(); }
    /// Frames whose draw list was built so far.
    uint64_t FramesDrawn() const { return framesDrawn_; }
    /// Draws the screen as it stands now (the last frame, less what was destroyed at its end)
    /// into an offscreen image and writes it as PNG. Fails when the last frame was not drawn
    /// (keep frames first, headless).
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);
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
    /// The list of what every camera and pass draws now.
    void BuildList();
    /// The renderables of `cam`'s layers except `leftOut`, far to near, into the list.
    void DrawCamera(Camera& cam, Vec2 out, bool first, uint32_t leftOut);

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
    std::vector<Renderable*> restScratch_;
    uint32_t nextSeq_ = 1;
    bool keepFrames_ = false;
    bool lastSkipped_ = false;  // the last frame played was not drawn
    uint64_t framesDrawn_ = 0;
};

}  // namespace eng
