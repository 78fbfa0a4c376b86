#pragma once
// Where a frame's draw list goes. Private to the render module.
#include <memory>
#include <string>

#include "render/DrawList.h"
#include "render/Renderer.h"

namespace eng {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual Vec2 OutputSize() const = 0;
    virtual void Submit(const DrawList& list) = 0;
    virtual bool HasWindow() const { return false; }
    virtual void SetFullscreen(bool) {}
    virtual bool Fullscreen() const { return false; }
    /// The window's size changed (a window follows by itself; the null backend takes the new size).
    virtual void Resized(int /*width*/, int /*height*/) {}
    /// Waits until the GPU has drawn everything submitted (measurements only).
    virtual void Finish() {}
};

/// Keeps nothing but its size: the renderer holds the last list for tests and screenshots.
std::unique_ptr<RenderBackend> MakeNullBackend(int width, int height);
/// A window with an SDL renderer; null with `error` set when no window can be made.
std::unique_ptr<RenderBackend> MakeWindowBackend(const RenderSettings& settings, std::string& error);
/// Draws `list` into a fresh software image of the given size and writes it as PNG.
bool WriteDrawListPng(const DrawList& list, int width, int height, const std::string& path, std::string& error);

}  // namespace eng
