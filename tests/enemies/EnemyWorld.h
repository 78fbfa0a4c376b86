#pragma once
// A small run for the big enemy and its bullets: the real run manager (its area switched off) in
// RUN, a bare girl the test places by hand, and small templates of an enemy, its body (one hit
// box, an attack point, slots without bullets unless a test gives them some) and a bullet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/BaseTekiScript.h"
#include "enemies/TekiScript.h"
#include "enemies/TekiTamaScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "player/Jumper.h"
#include "tests/kit/BareRun.h"
#include "world/MovingObject.h"
#include "world/PoolScript.h"

namespace test {

class EnemyWorld : public BareRun {
protected:
    static constexpr double kFrame = 1.0 / 60;

    void SetUp() override {
        OpenRun({.mode = Mode::WithManager});
        StartManager();
        ConstantSpeed(10);
        run->PlayerData.FirstAtk = 1;
        run->PlayerData.RenzokuAtk = 1;
        Status(kz::EN_GAME_STATUS::RUN);
        TraceLines().clear();
        eng::Trace::SetSink([](std::string_view line) { TraceLines().emplace_back(line); });
        eng::Trace::SetEnabled(true);
    }
    void TearDown() override {
        eng::Trace::SetEnabled(false);
        eng::Trace::SetSink(nullptr);
        BareRun::TearDown();
    }
    static std::vector<std::string>& TraceLines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static int Traced(std::string_view part) {
        int n = 0;
        for (const auto& l : TraceLines()) n += l.find(part) != std::string::npos;
        return n;
    }

    void Frames(int n) { BareRun::Frames(n, kFrame); }
    void Seconds(double s) { Frames(static_cast<int>(s / kFrame + 0.5)); }

    /// An enemy node (switched off, as the layouts keep them) with a body that has `slots` empty
    /// attack slots; `teki` holds extra TekiScript fields as JSON.
    kz::TekiScript& Enemy(const std::string& teki = "", int slots = 1) {
        std::string atk;
        for (int i = 0; i < slots; ++i) atk += std::string(i ? "," : "") + R"({"AtkKind": 1, "PoolNum": 2})";
        const eng::TemplateRef body = Make("Body" + std::to_string(count_), R"({"name": "Body",
            "components": [{"type": "BaseTekiScript", "AtkPointTransform": "AtkPoint", "AtkData": [)" + atk + R"(]}],
            "children": [{"name": "AtkPoint", "position": [-1, 0, 0]},
                         {"name": "Hit", "layer": "Teki", "tag": "TekiTag",
                          "components": [{"type": "BoxCollider", "size": [2, 2], "isTrigger": true},
                                         {"type": "TekiHitBaiScript", "MyBaseTekiScript": ""}]}]})");
        const eng::TemplateRef tpl = Make("Teki" + std::to_string(count_), R"({"name": "Teki", "active": false,
            "components": [{"type": "TekiScript", "Init_PosX": 10, "Init_PosY": 6, "Start_PosX": 7, "Start_PosY": 6,
                            "Base_PosX": 6, "Base_PosY": 6, "MoveSpeed": 0.5, "MoveWait": 0.1)" +
                                                       (teki.empty() ? "" : ", " + teki) + R"(},
                           {"type": "MovingObject", "Speed": 4}]})");
        ++count_;
        eng::Node& n = world->Instantiate(*tpl.resource, nullptr);
        auto* t = n.GetComponent<kz::TekiScript>();
        t->InitBaseTeki(body);
        return *t;
    }
    /// Its wave's fight begins: hit points (m, e).
    kz::TekiScript& Fighting(kz::TekiScript& t, double m = 1, int e = 3, int no = 0) {
        t.InitTeki(no, m, e, 100);
        return t;
    }
    static bool CollidersOn(const kz::TekiScript& t) {
        for (const auto& c : t.BaseTekiSc->MyColliders)
            if (!c->Enabled()) return false;
        return !t.BaseTekiSc->MyColliders.empty();
    }
    /// Frames until the enemy reaches `st` (false after `maxSeconds`).
    bool Until(const kz::TekiScript& t, kz::EN_TEKI_STATUS st, double maxSeconds = 3) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (t.Teki_Status == st) return true;
            Frames(1);
        }
        return t.Teki_Status == st;
    }

    /// A bare girl (no body: she stays where the test puts her).
    kz::Jumper& Girl(eng::Vec3 at = {-7, 0, 0}) {
        run->PlayableCharacters = Make("Girl", R"({"name": "Girl", "components": [{"type": "Jumper"}],
            "children": [{"name": "Atari", "tag": "Player"}]})");
        run->InstantiateCharacters(true);
        kz::Jumper* girl = run->CurrentPlayableCharacters();
        girl->GetNode().SetPosition(at);
        Frames(1);  // her first frame
        return *girl;
    }

    /// A bullet from its pool, switched on at `at` (the pool pre-takes nothing).
    kz::TekiTamaScript& Bullet(eng::Vec3 at = {4, 1, -12}) {
        if (!bulletTpl_) bulletTpl_ = Make("Bullet", R"({"name": "Bullet", "components": [{"type": "TekiTamaScript"}]})");
        eng::Node* n = kz::PoolScript::GetObjectPool(*world, bulletTpl_, 40, 0, 0).GetInstance();
        n->SetPosition(at);
        return *n->GetComponent<kz::TekiTamaScript>();
    }

private:
    int count_ = 0;
    eng::TemplateRef bulletTpl_;
};

}  // namespace test
