#pragma once
// A world over the test fixtures with the animation components and the small components the
// animation tests key and call.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/render/ColorTarget.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/engine/TestWorld.h"

namespace animtest {

/// The smallest colour target: what an animated colour reaches.
struct AnimTint : eng::Component, eng::ColorTarget {
    eng::Color color = eng::Color::White();
    template <class V>
    void Fields(V& v) {
        v("color", color);
    }
    eng::Color GetColor() const override { return color; }
    void SetColor(const eng::Color& c) override { color = c; }
};

/// Records the operations animation events call on its node.
struct Listener : eng::Component {
    std::vector<std::string> calls;
    void Mark(const char* s) { calls.push_back(std::string("Mark ") + s); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    void Weigh(float f) { calls.push_back("Weigh " + std::to_string(f)); }
    void Ping() { calls.push_back("Ping"); }
    void Done() { calls.push_back("Done"); }
    template <class O>
    void Operations(O& o) {
        o("Mark", &Listener::Mark);
        o("Count", &Listener::Count);
        o("Weigh", &Listener::Weigh);
        o("Ping", &Listener::Ping);
        o("Done", &Listener::Done);
    }
};

/// Switches its animator to "Once" from inside an event.
struct Switcher : eng::Component {
    void Count(int) { GetComponent<eng::Animator>()->Play("Once"); }
    template <class O>
    void Operations(O& o) {
        o("Count", &Switcher::Count);
    }
};

inline const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry reg = [] {
        eng::ComponentRegistry r;
        eng::RegisterAnimComponents(r);
        r.Add<AnimTint>("AnimTint");
        r.Add<Listener>("Listener");
        r.Add<Switcher>("Switcher");
        r.Add<eng::SpriteRenderer>("SpriteRenderer");
        return r;
    }();
    return reg;
}

inline std::unique_ptr<eng::World> MakeWorld() {
    return std::make_unique<eng::World>(Registry(), eng::WorldSettings{.contentRoot = test::FixtureContent(), .seed = 1});
}

/// A node with an Animator running `controller` (and whatever else the test adds first).
inline eng::Animator& AddAnimator(eng::Node& node, const std::string& controller) {
    auto& a = node.AddComponent<eng::Animator>();
    a.SetController({controller, node.GetWorld().GetResources().Load<eng::AnimatorController>(controller)});
    return a;
}

/// Collects developer-log lines while it lives.
class LogCapture {
public:
    LogCapture() : wasEnabled_(eng::Log::Enabled()) {
        Lines().clear();
        eng::Log::SetEnabled(true);
        eng::Log::SetSink([](std::string_view line) { Lines().emplace_back(line); });
    }
    ~LogCapture() {
        eng::Log::SetSink(nullptr);
        eng::Log::SetEnabled(wasEnabled_);
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    bool Has(std::string_view words) const {
        for (const auto& l : Lines())
            if (l.find(words) != std::string::npos) return true;
        return false;
    }

private:
    bool wasEnabled_;
};

}  // namespace animtest
