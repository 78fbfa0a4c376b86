#pragma once
// A world over the test fixtures' content, with the small components the engine tests use.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

namespace test {

/// Every hook appends "label:Hook" to one shared list, so tests can compare whole call orders.
struct CallLog {
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Add(const std::string& s) { Lines().push_back(s); }
    /// Clears the lines; fixed steps are left out unless asked for.
    static void Clear(bool withFixedSteps = false) {
        Lines().clear();
        FixedSteps() = withFixedSteps;
    }
    static bool& FixedSteps() {
        static bool on = false;
        return on;
    }
    /// The label the next Recorder takes (its Awake runs inside AddComponent on an active node).
    static std::string& NextLabel() {
        static std::string label = "?";
        return label;
    }
};

struct Recorder : eng::Component {
    std::string label = std::exchange(CallLog::NextLabel(), "?");
    template <class V>
    void Fields(V& v) {
        v("label", label);
    }
    void Awake() override { CallLog::Add(label + ":Awake"); }
    void OnEnable() override { CallLog::Add(label + ":OnEnable"); }
    void Start() override { CallLog::Add(label + ":Start"); }
    void FixedUpdate() override {
        if (CallLog::FixedSteps()) CallLog::Add(label + ":FixedUpdate");
    }
    void Update() override { CallLog::Add(label + ":Update"); }
    void LateUpdate() override { CallLog::Add(label + ":LateUpdate"); }
    void OnDisable() override { CallLog::Add(label + ":OnDisable"); }
    void OnDestroy() override { CallLog::Add(label + ":OnDestroy"); }
    void OnApplicationPause(bool p) override { CallLog::Add(label + (p ? ":Pause" : ":Resume")); }
};

/// A record with fields of every supported kind, and references for the clone tests.
struct Sample : eng::Component {
    struct Inner {
        int count = 0;
        std::string word;
        template <class V>
        void Fields(V& v) {
            v("count", count);
            v("word", word);
        }
    };
    enum class Mode : int { A = 0, B = 1, C = 2 };

    bool flag = false;
    int number = 0;
    int64_t big = 0;
    float speed = 0;
    double precise = 0;
    std::string text;
    Mode mode = Mode::A;
    eng::Vec3 offset;
    eng::Color tint;
    std::vector<float> steps;
    std::array<int, 3> triple{};
    Inner inner;
    eng::Handle<eng::Node> target;
    eng::Handle<Recorder> recorder;
    std::vector<eng::Handle<eng::Node>> targets;
    eng::TemplateRef prefab;

    template <class V>
    void Fields(V& v) {
        v("flag", flag);
        v("number", number);
        v("big", big);
        v("speed", speed);
        v("precise", precise);
        v("text", text);
        v("mode", mode);
        v("offset", offset);
        v("tint", tint);
        v("steps", steps);
        v("triple", triple);
        v("inner", inner);
        v("target", target);
        v("recorder", recorder);
        v("targets", targets);
        v("prefab", prefab);
    }
};

inline const eng::ComponentRegistry& Registry() {
    static eng::ComponentRegistry r = [] {
        eng::ComponentRegistry reg;
        reg.Add<Recorder>("Recorder");
        reg.Add<Sample>("Sample");
        return reg;
    }();
    return r;
}

inline std::string FixtureContent() { return std::string(KZ_TEST_FIXTURES_DIR) + "/content"; }

inline std::unique_ptr<eng::World> MakeWorld(uint64_t seed = 1) {
    return std::make_unique<eng::World>(Registry(), eng::WorldSettings{.contentRoot = FixtureContent(), .seed = seed});
}

inline void Frames(eng::World& w, int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) w.Frame(dt);
}

}  // namespace test
