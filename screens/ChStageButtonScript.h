#pragma once
// One button of the challenge select: its three stars show how many of the challenge's levels
// are cleared; a press reports its challenge to the dialog.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/render/SpriteAtlas.h"

namespace eng {
class Image;
}

namespace kz {

class ChallengeSelDialogScript;

class ChStageButtonScript : public eng::Component {
public:
    eng::Handle<ChallengeSelDialogScript> ChSelDialogSc;
    std::array<eng::Handle<eng::Image>, 3> StarImage;
    eng::ResourceRef<eng::SpriteAtlas> ModeSelSpAtlas;  // holds "star" and "star_black"
    int ButtonNo = 0;  // the challenge, 0 to 15

    template <class V>
    void Fields(V& v) {
        v("ChSelDialogSc", ChSelDialogSc);
        v("StarImage", StarImage);
        v("ModeSelSpAtlas", ModeSelSpAtlas);
        v("ButtonNo", ButtonNo);
    }
    template <class O>
    void Operations(O& o) {
        o("ButtonOn", &ChStageButtonScript::ButtonOn);
    }

    /// Star i shows "star" when i < count, else "star_black".
    void SetStarNum(int count);
    void ButtonOn();
};

}  // namespace kz
