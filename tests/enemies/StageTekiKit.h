#pragma once
// Small flying enemies on a bare run screen: the real run manager and girl (GirlWorld), a stage
// controller of the test's own with one stage, one wave and the test's stage-enemy kinds and
// appearance patterns, and a plain stage-enemy template (no art, no animator, no hit boxes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/StageTekiDataSt.h"
#include "enemies/StageTekiScript.h"
#include "enemies/TekiScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Trace.h"
#include "tests/player/GirlWorld.h"
#include "world/MovingObject.h"
#include "world/PoolScript.h"
#include "world/StageControllerScript.h"
#include "world/WaveObjScript.h"

namespace test {

class StageTekiWorld : public GirlWorld {
protected:
    using Kind = kz::StageTekiDataSt;
    using Pattern = kz::STekiShutuSt;
    using P = kz::EN_STEKI_SHUTU_PATARN;
    using Move = kz::EN_STAGE_TEKI_MOVE;
    using S = kz::EN_TEKI_STATUS;

    void SetUp() override {
        GirlWorld::SetUp();
        ConstantSpeed(10);  // a MovingObject's Speed is then its units a second
        run->PlayableCharacters = {"Player/Player", world->GetResources().Load<eng::Template>("Player/Player")};
        run->InstantiateCharacters(true);
        girl = run->CurrentPlayableCharacters();
        run->PlayerData.HpNum = 3;
        run->SetHp(3);
        Status(kz::EN_GAME_STATUS::RUN);
        Frames(1);
        CaptureLog();
        TraceLines().clear();
        eng::Trace::SetSink([](std::string_view line) { TraceLines().emplace_back(line); });
        eng::Trace::SetEnabled(true);
    }
    void TearDown() override {
        eng::Trace::SetEnabled(false);
        eng::Trace::SetSink(nullptr);
        GirlWorld::TearDown();
    }

    /// A stage enemy that scrolls at 4 a second, with an attack point.
    eng::TemplateRef TekiTemplate(const std::string& name = "SmallTeki") {
        return Make(name, R"({ "name": ")" + name + R"(", "layer": 15,
            "components": [ { "type": "StageTekiScript", "AtkPos": "AtkPos" }, { "type": "MovingObject", "Speed": 4 } ],
            "children": [ { "name": "AtkPos", "position": [-0.5, 0, 0] } ] })");
    }
    /// A kind of the given template (by default the shared one), row `no`.
    Kind MakeKind(int no, int pool = 4, eng::TemplateRef tpl = {}) {
        Kind k;
        k.No = no;
        k.TekiObj = tpl ? tpl : (teki ? teki : (teki = TekiTemplate()));
        k.PoolNum = pool;
        k.ShutuKind = {kz::EN_STEKI_SHUTU_KIND::SHUTU0};
        return k;
    }

    /// The area: a controller with these tables, its one stage using every kind, and one wave;
    /// after two frames the pools are filled and their copies parked, and the wave is on.
    kz::WaveObjScript& Area(std::vector<Kind> kinds, std::vector<Pattern> patterns, float pauseMin = 1, float pauseMax = 3) {
        eng::Node& node = world->CreateNode("TestArea");
        ctl = &node.AddComponent<kz::StageControllerScript>();
        kz::StageDataClass stage;
        stage.STekiCtMin = pauseMin;
        stage.STekiCtMax = pauseMax;
        for (size_t i = 0; i < kinds.size(); ++i) stage.StageTekiKind.push_back(static_cast<int>(i));
        ctl->StageTekiData = std::move(kinds);
        ctl->StageShutuDatas = std::move(patterns);
        ctl->StageDatas.push_back(std::move(stage));
        eng::Node& waveNode = world->CreateNode("Wave", &node);
        wave = &waveNode.AddComponent<kz::WaveObjScript>();
        ctl->StageDatas[0].WaveObj.emplace_back(waveNode);
        // A big enemy that never enters keeps the wave from being beaten while the test runs.
        eng::Node& guard = world->CreateNode("Guard", &waveNode);
        wave->TekiObj.emplace_back(guard);
        wave->TekiSc.emplace_back(&guard.AddComponent<kz::TekiScript>());
        Frames(2);
        wave->STekiCt = 0;  // no group until a test asks for one
        wave->ExWaveData.TekiHp = 100;
        wave->ExWaveData.TekiHpKeisuu = 0;
        wave->ExWaveData.TekiExp = 1000;
        wave->WaveOnOff(true);
        return *wave;
    }
    kz::PoolScript& EnemyPool(int no = 0) const { return *ctl->StageTekiPoolObj[2 * static_cast<size_t>(no)]; }

    /// The enemies of a pool now flying, in the pool's order.
    static std::vector<kz::StageTekiScript*> Flying(const kz::PoolScript& pool) {
        std::vector<kz::StageTekiScript*> out;
        for (const auto& h : pool.pooledObjectList)
            if (eng::Node* n = h.Get(); n && n->ActiveSelf()) out.push_back(n->GetComponent<kz::StageTekiScript>());
        return out;
    }
    /// Every enemy back in its pool.
    static void ParkAll(const kz::PoolScript& pool) {
        for (const auto& h : pool.pooledObjectList)
            if (eng::Node* n = h.Get()) n->SetActive(false);
    }
    /// One enemy of kind `k` set up as a wave sets it up, at (x, y).
    kz::StageTekiScript& Spawn(const Kind& k, float x, float y, const eng::Vec3& v = {0, 0, 0}, double hp = 100,
                               int64_t exp = 10) {
        eng::Node* n = EnemyPool(k.No).GetInstance();
        EXPECT_NE(n, nullptr);
        n->SetPosition({x, y, 0});
        auto* t = n->GetComponent<kz::StageTekiScript>();
        t->InitStageTeki(hp, 0, exp);
        t->SetStageTekiData(k, v);
        t->SetObjectSize(k.SizeBai);
        return *t;
    }
    static float X(const kz::StageTekiScript* t) { return t->GetNode().Position().x; }
    static float Y(const kz::StageTekiScript* t) { return t->GetNode().Position().y; }

    static int LogCount(std::string_view part) { return BareRun::Logged(part); }

    static std::vector<std::string>& TraceLines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static int Traced(std::string_view part) {
        int n = 0;
        for (const auto& l : TraceLines()) n += l.find(part) != std::string::npos;
        return n;
    }

    eng::TemplateRef teki;
    kz::StageControllerScript* ctl = nullptr;
    kz::WaveObjScript* wave = nullptr;
};

}  // namespace test
