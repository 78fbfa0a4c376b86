/*
 * Start hooks up input, gives the enemy its body and launches Rhythm, which fires for as long as
 * the scene lasts. Keys and clicks both end in Step, which wraps the pattern number and hands it
 * to Select. Select rewrites the enemy's attack fields in place, so Rhythm's next round fires the
 * new pattern without being restarted.
 */
#include "app/PatternLabScript.h"

#include <string>

#include "enemies/BaseTekiScript.h"
#include "enemies/TekiAtkShot.h"
#include "enemies/TekiScript.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/input/Key.h"
#include "engine/platform/Log.h"
#include "engine/platform/Trace.h"
#include "world/PoolScript.h"

namespace kz {
namespace {

constexpr float kReferenceMiddle = 568;  // half the reference screen's width, in points
constexpr bool kIncludeInactive = true;

// Every copy of the lab's pool back in the pool, so a new pattern starts on a clear screen.
void Park(const eng::TemplateRef& tpl, eng::World& world, int maxCount) {
    if (!tpl) return;
    PoolScript& pool = PoolScript::GetObjectPool(world, tpl, maxCount, maxCount, 5);
    for (const auto& h : pool.pooledObjectList)
        if (eng::Node* copy = h.Get()) copy->SetActive(false);
}

}  // namespace

void PatternLabScript::Start() {
    // The static starts at -1, which leaves the scene's own pattern in force; 0 already counts as
    // a choice.
    if (commandLinePattern_ >= 0) pattern = commandLinePattern_;
    if (auto* input = GetWorld().GetSystem<eng::InputSystem>()) {
        input->AddListener(*this);
        listening_ = true;
    }
    SetTekiAtkStandIn(girl);
    // The enemy's body is its child, as the run screen makes it.
    if (TekiScript* enemy = teki.Get(); enemy && !enemy->BaseTekiSc)
        enemy->BaseTekiSc = enemy->GetNode().GetComponentInChildren<BaseTekiScript>(kIncludeInactive);
    if (!teki || !teki->BaseTekiSc || !bullet || !object) {
        eng::Log::Dev("PatternLabScript on '", GetNode().Name(), "' needs an enemy with a body, a bullet and an object");
        return;
    }
    Select(pattern);
    StartRoutine(Rhythm());
}

void PatternLabScript::OnDestroy() {
    if (listening_)
        if (auto* input = GetWorld().GetSystem<eng::InputSystem>()) input->RemoveListener(*this);
    SetTekiAtkStandIn({});
}

void PatternLabScript::Update() {
    const auto* input = GetWorld().GetSystem<eng::InputSystem>();
    // 568 itself belongs to the right half and steps forward.
    if (input && input->TouchDown()) Step(input->TouchPosition().x < kReferenceMiddle ? -1 : 1);
}

void PatternLabScript::OnKey(int scancode) {
    if (scancode == eng::ScanCode(eng::Key::Left)) Step(-1);
    if (scancode == eng::ScanCode(eng::Key::Right)) Step(1);
}

void PatternLabScript::Step(int by) {
    if (!teki || !teki->BaseTekiSc) return;
    // Adding the count keeps the left side of % from going negative. With 43 patterns, stepping
    // back from 0 gives 42, and stepping on from 42 gives 86 % 43 = 0.
    Select((pattern + by + kTekiAtkPatarnCount) % kTekiAtkPatarnCount);
}

// One slot firing the pattern, from a pool of the lab's bullet (or object) template.
void PatternLabScript::Select(int n) {
    TekiScript* enemy = teki.Get();
    BaseTekiScript* body = enemy ? enemy->BaseTekiSc.Get() : nullptr;
    if (!body) return;
    pattern = n;
    enemy->StopAllRoutines();  // the last pattern's rapid fire and rows
    // 130 with the default poolNum; the two Park calls and the pool request below pass the same
    // figure.
    const int maxCount = poolNum + 10;
    Park(bullet, GetWorld(), maxCount);
    Park(object, GetWorld(), maxCount);

    const TekiAtkRow& row = TekiAtkRowOf(static_cast<EN_TEKI_ATK_PATARN>(n));
    ST_ATK_DATA slot;
    slot.AtkKind = row.kind;
    slot.AtkObj = row.family == TekiAtkFamily::Object ? object : bullet;
    slot.PoolNum = poolNum;
    slot.Speed = speed;
    // Slots, pools and pattern list are each replaced whole by a single entry, so nothing of the
    // last pattern's setup stays behind.
    body->AtkData = {slot};
    body->TekiTamaPoolObj = {&PoolScript::GetObjectPool(GetWorld(), slot.AtkObj, maxCount, poolNum, 5)};
    enemy->AtkPatarn = {EN_ATKPATARN::P_ATK0};
    enemy->RenzokuAtkCt = 0;
    enemy->Teki_Status = EN_TEKI_STATUS::BATTLE;

    if (eng::Label* l = label.Get())
        l->text = "<b>" + std::to_string(n) + "  " + row.member + "</b>\n<size=22>" + row.routine + "　左右キーかクリックで切り替え</size>";
    eng::Trace::Event("lab", "pattern", n, "member", row.member);
}

eng::Routine PatternLabScript::Rhythm() {
    for (;;) {
        // The handle is looked up anew each round, so an enemy that has gone is skipped. The first
        // shot comes at once, the wait after it.
        if (TekiScript* enemy = teki.Get()) enemy->TamaCreate();
        co_await eng::WaitSeconds(interval);
    }
}

}  // namespace kz
