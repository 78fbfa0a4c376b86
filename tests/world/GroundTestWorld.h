#pragma once
// The ground on a bare run screen: a run status (or, for the parts that read the run's luck and
// coin counts, the real run manager), a scroll-speed manager at a constant speed, an area whose
// stages name the fixture ground templates (tests/fixtures/ground), and the pooler and distance
// spawner on one node.
#include <map>
#include <string>
#include <vector>

#include "common/EN_GAME_STATUS.h"
#include "tests/engine/TestWorld.h"
#include "tests/kit/BareRun.h"
#include "world/DistanceSpawner.h"
#include "world/MultipleObjectPooler.h"
#include "world/PoolableObject.h"
#include "world/StageControllerScript.h"

namespace ground_test {

inline constexpr const char* kNoFreeCopy = "あんまりここには来てほしくない";
inline constexpr const char* kNoCopyAtAll = "これが通ったら設計上超まずいので、必ずステージのグラウンドを増やすこと";

class GroundWorld : public test::BareRun {
protected:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr float kScrollSpeed = 30;  // a Speed-10 segment moves half a unit a frame

    /// The parts' tests need the run manager's bookkeeping.
    virtual Mode RunMode() const { return Mode::StatusOnly; }

    void SetUp() override {
        OpenRun({.mode = RunMode(), .seed = 7});
        if (RunMode() == Mode::WithManager) StartManager();  // before the pooler: it fills no ground of its own
        ConstantSpeed(kScrollSpeed);
        // The area sits on a switched-off node: only its stage data is used here.
        eng::Node& area = world->CreateNode("Area");
        area.SetActive(false);
        stages = &area.AddComponent<kz::StageControllerScript>();
        spawnerNode = &world->CreateNode("GroundSpawner");
        spawnerNode->SetPosition({12, -3, 0});
        pooler = &spawnerNode->AddComponent<kz::MultipleObjectPooler>();
        spawner = &spawnerNode->AddComponent<kz::DistanceSpawner>();
    }

    eng::TemplateRef Ground(const std::string& name) {
        const std::string path = "Ground/" + name;
        if (auto it = grounds_.find(name); it != grounds_.end()) return it->second;
        return grounds_[name] = Fixture("ground/" + path + ".json", path);
    }
    /// One stage per list of template names, then the pool filled from them.
    void Area(const std::vector<std::vector<std::string>>& stageGrounds) {
        stages->StageDatas.clear();
        for (const auto& names : stageGrounds) {
            kz::StageDataClass& stage = stages->StageDatas.emplace_back();
            for (const std::string& n : names) stage.GroundBase.push_back(Ground(n));
        }
        pooler->FillObjectPool(*stages);
    }
    eng::Node& Copy(size_t i) { return *pooler->_pooledGameObjects.at(i); }
    std::vector<std::string> NamesOf(const std::vector<eng::Handle<eng::Node>>& nodes) {
        std::vector<std::string> out;
        for (const auto& h : nodes) out.push_back(h ? h->Name() : "<none>");
        return out;
    }
    void Frames(int n) { test::Frames(*world, n, kFrame); }

    kz::StageControllerScript* stages = nullptr;
    eng::Node* spawnerNode = nullptr;
    kz::MultipleObjectPooler* pooler = nullptr;
    kz::DistanceSpawner* spawner = nullptr;

private:
    std::map<std::string, eng::TemplateRef> grounds_;
};

}  // namespace ground_test
