#pragma once
// An enemy's body: the animated figure made under every big enemy when the run screen is made. It
// carries the attack table, the attack point, the animation, the parts that blink red when hit,
// the hit colliders (switched together) and one bullet pool per attack slot the enemy uses.
#include <array>
#include <vector>

#include "enemies/ST_ATK_DATA.h"
#include "enemies/TekiEnums.h"
#include "engine/core/Component.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/time/Routine.h"

namespace eng {
class Animator;
class Collider;
class Node;
class SpriteRenderer;
}  // namespace eng

namespace kz {

class PoolScript;
class TekiScript;

class BaseTekiScript : public eng::Component {
public:
    EN_TEKI_KIND TekiKind = EN_TEKI_KIND::NON;
    std::vector<ST_ATK_DATA> AtkData;
    eng::Handle<eng::Node> AtkPointTransform;             // where bullets start (depth forced to −12)
    eng::Handle<eng::Animator> MyAnimator;                // "AtkTrig" trigger, "DieFlg" bool
    std::vector<eng::Handle<eng::SpriteRenderer>> SpMeshArray;  // tinted by the damage blink
    std::vector<eng::Handle<eng::Collider>> MyColliders;  // filled by the hit boxes
    eng::Handle<TekiScript> MyTekiSc;
    std::array<int, 2> AnimaID{};
    std::vector<eng::Handle<PoolScript>> TekiTamaPoolObj; // one per slot; empty for unused slots

    template <class V>
    void Fields(V& v) {
        v("TekiKind", TekiKind);
        v("AtkData", AtkData);
        v("AtkPointTransform", AtkPointTransform);
        v("MyAnimator", MyAnimator);
        v("SpMeshArray", SpMeshArray);
    }

    void SetTekiScript(eng::Node& go);
    void SetPoolData();
    void ColliderOnOff(bool tb);
    void AtkAnimePlay();
    void DieAnime();
    void IdleAnime();
    void DamageRed();

    void Awake() override;
    void Start() override;

private:
    eng::Routine Blink();
};

}  // namespace kz
