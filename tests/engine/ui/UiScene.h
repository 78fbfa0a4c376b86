#pragma once
// A headless world with the UI components, input, the UI system and a renderer of a given size.
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/TestWorld.h"

namespace uitest {

inline const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        eng::RegisterUiComponents(reg);
        return reg;
    }();
    return r;
}

struct RectDef {
    eng::Vec2 anchorMin{0.5f, 0.5f};
    eng::Vec2 anchorMax{0.5f, 0.5f};
    eng::Vec2 pivot{0.5f, 0.5f};
    eng::Vec2 position;
    eng::Vec2 size{100, 100};
};

// Systems first: the world (declared last) goes first and its canvases leave the renderer.
struct Scene {
    explicit Scene(int w = 1136, int h = 640) : renderer({.width = w, .height = h, .headless = true}) {
        renderer.Open();
        renderer.KeepFrames(true);  // the tests read what was drawn
        world = std::make_unique<eng::World>(Registry(), eng::WorldSettings{.contentRoot = test::FixtureContent(), .seed = 1});
        world->AddSystem(input);
        world->AddSystem(ui);
        world->AddSystem(renderer);
    }

    eng::Canvas& MakeCanvas(const std::string& name, int sortOrder = 0, bool scaled = true, float match = 0) {
        eng::Node& n = world->CreateNode(name);
        if (scaled) n.AddComponent<eng::CanvasScaler>().matchWidthOrHeight = match;
        auto& c = n.AddComponent<eng::Canvas>();
        c.sortOrder = sortOrder;
        return c;
    }
    eng::Node& Rect(const std::string& name, eng::Node& parent, const RectDef& d = {}) {
        eng::Node& n = world->CreateNode(name, &parent);
        auto& rt = n.AddComponent<eng::RectTransform>();
        rt.anchorMin = d.anchorMin;
        rt.anchorMax = d.anchorMax;
        rt.pivot = d.pivot;
        rt.anchoredPosition = d.position;
        rt.sizeDelta = d.size;
        return n;
    }
    eng::Image& Box(const std::string& name, eng::Node& parent, const RectDef& d = {}) {
        return Rect(name, parent, d).AddComponent<eng::Image>();
    }
    void Frame(int n = 1) { test::Frames(*world, n); }
    /// A press and, a frame later, a release at an output pixel.
    void Tap(eng::Vec2 at) { Tap(at, at); }
    void Tap(eng::Vec2 down, eng::Vec2 up) {
        input.InjectPress(down);
        Frame();
        input.InjectRelease(up);
        Frame();
    }

    eng::InputSystem input{{.systemEvents = false}};
    eng::UiSystem ui;
    eng::Renderer renderer;
    std::unique_ptr<eng::World> world;
};

}  // namespace uitest
