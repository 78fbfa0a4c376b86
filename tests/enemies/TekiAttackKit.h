#pragma once
// A small world for the enemies' attacks: an enemy whose body is filled by hand (attack table,
// attack point, one bullet pool per slot), a stand-in girl to aim at, and the bullet trace lines
// of what they fire. The enemy's own behaviour stays switched off: only its attacks are driven.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "enemies/BaseTekiScript.h"
#include "enemies/TekiAtkShot.h"
#include "enemies/TekiScript.h"
#include "enemies/TekiTamaScript.h"
#include "engine/platform/Trace.h"
#include "tests/kit/BareRun.h"
#include "world/PoolScript.h"

namespace test {

/// A `bullet` trace line.
struct TracedShot {
    long frame = 0;
    int pattern = 0;
    float x = 0, y = 0, dx = 0, dy = 0, speed = 0, tilt = 0;
};

class TekiAttack : public BareRun {
protected:
    // The enemy stands at (7, 1); its attack point is at P = (5, 2, −12). The girl stands at
    // (−4, −2): below 0, so aimed bullets go for A = (−1, −4), straight down-left at 45°.
    static constexpr float kPx = 5, kPy = 2, kPz = -12;
    static constexpr float kSlotSpeed = 4, kTamaSpeedBai = 1.25f, kSpeed = 5, kAtkTamaBai = 1.5f;
    // Bullets are parked at this depth, so a shot that keeps its pool depth shows it.
    static constexpr float kParkedZ = -3;

    void SetUp() override {
        OpenRun();
        Frames(1);
        girl = &world->CreateNode("Girl");
        girl->SetPosition({-4, -2, 0});
        kz::SetTekiAtkStandIn(*girl);

        tekiNode = &world->CreateNode("Teki");
        tekiNode->SetPosition({7, 1, 0});
        teki = &tekiNode->AddComponent<kz::TekiScript>();
        teki->SetEnabled(false);  // its own status machine is not under test
        eng::Node& bodyNode = world->CreateNode("Body", tekiNode);
        body = &bodyNode.AddComponent<kz::BaseTekiScript>();
        body->SetEnabled(false);
        point = &world->CreateNode("AtkPoint", &bodyNode);
        point->SetPosition({kPx, kPy, kPz});
        body->AtkPointTransform = point;
        teki->BaseTekiSc = body;
        teki->TamaSpeedBai = kTamaSpeedBai;
        teki->AtkTamaBai = kAtkTamaBai;
        teki->Teki_Status = kz::EN_TEKI_STATUS::BATTLE;

        Traced().clear();
        eng::Trace::SetEnabled(true);
        eng::Trace::SetSink([](std::string_view line) { Traced().emplace_back(line); });
    }
    void TearDown() override {
        eng::Trace::SetSink(nullptr);
        eng::Trace::SetEnabled(false);
        kz::SetTekiAtkStandIn({});
        BareRun::TearDown();
    }

    /// A slot firing `kind`, with its own pool of PoolNum + 10.
    kz::ST_ATK_DATA& AddSlot(kz::EN_TEKI_ATK_PATARN kind, int poolNum = 20) {
        kz::ST_ATK_DATA slot;
        slot.AtkKind = kind;
        slot.AtkObj = Make("Tama" + std::to_string(body->AtkData.size()), R"({ "name": "Tama", "position": [20, 0, -3],
            "components": [ { "type": "TekiTamaScript" } ] })");
        slot.PoolNum = poolNum;
        slot.Speed = kSlotSpeed;
        body->AtkData.push_back(slot);
        teki->AtkPatarn.push_back(static_cast<kz::EN_ATKPATARN>(body->AtkData.size() - 1));
        body->TekiTamaPoolObj.emplace_back(&kz::PoolScript::GetObjectPool(*world, slot.AtkObj, poolNum + 10, poolNum, 5));
        return body->AtkData.back();
    }
    kz::PoolScript& Pool(size_t slot) { return *body->TekiTamaPoolObj[slot].Get(); }
    /// The copies of a slot's pool in the order they were first handed out.
    std::vector<eng::Node*> Copies(size_t slot) {
        std::vector<eng::Node*> out;
        for (const auto& h : Pool(slot).pooledObjectList)
            if (h.Get()) out.push_back(h.Get());
        return out;
    }

    /// Lines of the log that are exactly `line`.
    static int LoggedExactly(std::string_view line) {
        return static_cast<int>(std::count(LogLines().begin(), LogLines().end(), line));
    }
    static std::vector<std::string>& Traced() {
        static std::vector<std::string> lines;
        return lines;
    }
    /// The bullets fired so far, from their trace lines.
    static std::vector<TracedShot> Shots() {
        std::vector<TracedShot> out;
        for (const std::string& l : Traced()) {
            TracedShot s;
            if (std::sscanf(l.c_str(), "%ld bullet pattern=%d x=%f y=%f dx=%f dy=%f speed=%f tilt=%f", &s.frame, &s.pattern, &s.x,
                            &s.y, &s.dx, &s.dy, &s.speed, &s.tilt) == 8)
                out.push_back(s);
        }
        return out;
    }

    eng::Node* girl = nullptr;
    eng::Node* tekiNode = nullptr;
    eng::Node* point = nullptr;
    kz::TekiScript* teki = nullptr;
    kz::BaseTekiScript* body = nullptr;
};

}  // namespace test
