/*
 * Keeps a fixed pool of bullets in flight and measures what the frames cost. Start fills the pool
 * and spreads it over the screen through Fire; from then on bullets are switched off and fired
 * again instead of being created anew. A StressBullet moves itself and marks itself spent, while
 * BulletStressScript::FixedUpdate retires it, counts it and sends it out again after its rest.
 * Update sums wall-clock frame times and calls Report when the next second of game time is due.
 */
#include "app/BulletStressScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"

namespace kz {
namespace {

// The run screen (camera size 5 at 16:9) and a margin: bullets start just off its right edge.
constexpr float kLeft = -9.2f, kRight = 9.2f, kBottom = -5.3f, kTop = 5.3f;
constexpr float kLowestShot = -2.6f, kHighestShot = 4.6f;   // from the girl's feet to the sky
constexpr float kFan = 0.35f;                                // radians either side of straight left
constexpr const char* kPlayerTag = "Player";

}  // namespace

void StressBullet::FixedUpdate() {
    const float dt = GetWorld().GetTime().FixedDeltaTime();
    GetNode().Translate({velocity.x * dt, velocity.y * dt, 0});
}

void StressBullet::OnTriggerEnter(const eng::Contact2D& contact) {
    // Only a mark: the pool loop in BulletStressScript::FixedUpdate switches the node off and
    // counts the hit, so several contacts before then count once.
    if (contact.other && contact.other->CompareTag(kPlayerTag)) spent = true;
}

void BulletStressScript::Start() {
    if (commandLineCount_ > 0) count = commandLineCount_;
    // A negative count would become a huge size_t in the reserve below.
    count = std::max(count, 0);
    if (!bullet) {
        eng::Log::Dev("BulletStressScript on ", GetNode().Name(), ": no bullet template");
        return;
    }
    pool_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        eng::Node& n = GetWorld().Instantiate(bullet, &GetNode());
        auto* b = n.GetComponent<StressBullet>();
        if (!b) {
            eng::Log::Dev("BulletStressScript: the bullet template has no StressBullet");
            GetWorld().Destroy(n);
            return;
        }
        pool_.push_back(b);
        Fire(*b, true);
    }
    // Taken once the pool is made, so that making it does not count towards the first frame.
    lastFrame_ = std::chrono::steady_clock::now();
    eng::Trace::Event("stress", "bullets", count);
}

// From the right edge (or, to fill the screen at the start, from anywhere along the way).
void BulletStressScript::Fire(StressBullet& b, bool anywhere) {
    eng::Random& random = GetWorld().GetRandom();
    const float x = anywhere ? random.Range(kLeft, kRight) : kRight;
    const float y = random.Range(kLowestShot, kHighestShot);
    // Pi is straight left. At speed 5 a shot 0.35 off it moves about -4.70 along x and 1.71 up or
    // down.
    const float angle = 3.14159265f + random.Range(-kFan, kFan);
    b.velocity = {speed * std::cos(angle), speed * std::sin(angle)};
    b.spent = false;
    eng::Node& n = b.GetNode();
    const eng::Vec3 at = n.Position();
    n.SetPosition({x, y, at.z});
    n.SetActive(true);
    ++flying_;
}

void BulletStressScript::FixedUpdate() {
    const float dt = GetWorld().GetTime().FixedDeltaTime();
    // Two segments of 18 give a wrap of 36: one at -18.1 goes to 17.9, keeping its overshoot so
    // that no gap opens.
    const float wrap = segmentWidth * static_cast<float>(ground.size());
    for (const eng::Handle<eng::Node>& h : ground) {
        eng::Node* seg = h.Get();
        if (!seg) continue;
        eng::Vec3 p = seg->LocalPosition();
        p.x -= scrollSpeed * dt;
        if (p.x < -segmentWidth) p.x += wrap;  // off the left edge: round again behind the other
        seg->SetLocalPosition(p);
    }
    const double now = GetWorld().GetTime().TimeSinceStart();
    for (const eng::Handle<StressBullet>& h : pool_) {
        StressBullet* b = h.Get();
        if (!b) continue;
        eng::Node& n = b->GetNode();
        if (!n.ActiveSelf()) {
            if (now >= b->restUntil) Fire(*b, false);
            continue;
        }
        const eng::Vec3 p = n.Position();
        // The right edge is not tested, since shots start on it and head left.
        const bool gone = p.x < kLeft || p.y < kBottom || p.y > kTop;
        if (!b->spent && !gone) continue;
        if (b->spent) ++hits_;
        n.SetActive(false);
        b->restUntil = now + rest;
        --flying_;
    }
}

void BulletStressScript::Update() {
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - lastFrame_).count();
    lastFrame_ = now;
    frameSum_ += ms;
    frameWorst_ = std::max(frameWorst_, ms);
    ++frames_;
    if (GetWorld().GetTime().TimeSinceStart() >= nextReport_) Report();
}

// Once a second of game time: the label and a trace line.
void BulletStressScript::Report() {
    ++seconds_;
    // Counted on from the planned time, not from now, so a late report does not shift the later
    // ones.
    nextReport_ += 1;
    // 60 frames adding up to 1000 ms give a mean of 16.67 ms and 60 fps.
    const double mean = frames_ > 0 ? frameSum_ / frames_ : 0;
    const double fps = mean > 0 ? 1000.0 / mean : 0;
    eng::Trace::Event("stress", "second", seconds_, "flying", flying_, "hits", hits_, "frame_ms", std::round(mean * 100) / 100,
                      "worst_ms", std::round(frameWorst_ * 100) / 100);
    if (eng::Label* l = status.Get()) {
        char text[160];
        std::snprintf(text, sizeof text, "弾 %d 発（飛行中 %d）  当たり %d\n1 フレーム %.2f ms（%.0f fps）", count, flying_, hits_,
                      mean, fps);
        l->text = text;
    }
    frameSum_ = frameWorst_ = 0;
    frames_ = 0;
}

}  // namespace kz
