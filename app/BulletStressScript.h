#pragma once
// The bullet stress scene (kazekiri --scene BulletStress --bullets N): a pool of N trigger
// bullets streams across the run screen at the girl, over two scrolling ground segments, so the
// physics and the drawing of a bullet-heavy fight can be watched and measured. Bullets leave the
// right edge in a fan towards the left; one that touches the girl's hit box or leaves the screen
// is switched off, rests a moment in the pool and is fired again. The status label, and a trace
// line every second, tell the bullets in flight, the hits and the frame time.
#include <chrono>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/ui/Label.h"

namespace kz {

/// One pooled bullet: flies along `velocity` every fixed step; spent when it touches a collider
/// tagged "Player" (the girl's hit box).
class StressBullet : public eng::Component {
public:
    eng::Vec2 velocity;
    bool spent = false;
    double restUntil = 0;  // while switched off: when it may be fired again

    void FixedUpdate() override;
    void OnTriggerEnter(const eng::Contact2D& contact) override;
};

class BulletStressScript : public eng::Component {
public:

    eng::TemplateRef bullet;                   // carries a StressBullet
    std::vector<eng::Handle<eng::Node>> ground;  // segments of equal width, side by side
    eng::Handle<eng::Label> status;
    int count = 1000;
    float speed = 5;         // bullets, units per second
    float scrollSpeed = 10;  // the ground, units per second
    float segmentWidth = 18;
    float rest = 0.25f;      // seconds a bullet waits in the pool

    template <class V>
    void Fields(V& v) {
        v("bullet", bullet);
        v("ground", ground);
        v("status", status);
        v("count", count);
        v("speed", speed);
        v("scrollSpeed", scrollSpeed);
        v("segmentWidth", segmentWidth);
        v("rest", rest);
    }

    /// --bullets: every BulletStress scene started from now on uses this count (0: its own).
    static void SetCountFromCommandLine(int bullets) { commandLineCount_ = bullets; }

    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    int Flying() const { return flying_; }
    int Hits() const { return hits_; }

private:
    void Fire(StressBullet& b, bool anywhere);
    void Report();

    inline static int commandLineCount_ = 0;
    std::vector<eng::Handle<StressBullet>> pool_;
    int flying_ = 0, hits_ = 0;
    // Wall-clock frame times, summed until the next report.
    std::chrono::steady_clock::time_point lastFrame_;
    double frameSum_ = 0, frameWorst_ = 0;
    int frames_ = 0, seconds_ = 0;
    double nextReport_ = 1;
};

}  // namespace kz
