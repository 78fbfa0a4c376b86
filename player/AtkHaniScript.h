#pragma once
// The girl's attack range: a box trigger in front of her, open for a moment with each strike's
// slash. Every enemy hit box ("TekiTag") that enters it while open takes the strike; bullets and
// everything else are left alone. The range-up item makes it taller.
#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace eng {
class BoxCollider;
class Node;
}  // namespace eng

namespace kz {

class AtkHaniScript : public eng::Component {
public:
    static constexpr float kWidth = 15.0f;
    static constexpr float kHeight = 1.2f;
    static constexpr float kBigHeight = 3.0f;  // while the range-up item runs
    static constexpr float kOpenSeconds = 0.05f;

    double Damage = 0;     // mantissa of the strike's attack value
    int DamageKeisuu = 0;  // its power-of-ten exponent
    eng::Handle<eng::BoxCollider> MyCollider;
    int AtkNo = 0;         // the strike's number in its combo: 0 first, 1 and 2 the follow-ups

    /// 15 wide and 1.2 high, or 3.0 high when `p_flg`.
    void SetAtkHani(bool p_flg);
    void SetDamage(double da, int kei);
    /// Opens the box for a moment, for strike number `ano`.
    void HaniOn(int ano);

    /// Strike number `ano` on the enemy or stage enemy behind a hit box, counted after `wait`
    /// seconds; nothing when the box links to neither.
    static void StrikeHitBox(eng::Node& hit_box, double damage, int keisuu, int ano, float wait);

    void Awake() override;
    void OnTriggerEnter(const eng::Contact2D& contact) override;

private:
    eng::Routine OpenFor(int ano);
};

}  // namespace kz
