#pragma once
// A picture page of the tutorial: a title, a picture from the how-to-play atlas and a text, shown
// by the story dialog after a story's last line.
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/render/SpriteAtlas.h"

namespace eng {
class Image;
class Label;
}

namespace kz {

class StoryTutoImageScript : public eng::Component {
public:
    eng::Handle<eng::Label> TitleLabel, SetumeiLabel;
    eng::ResourceRef<eng::SpriteAtlas> TutoSpAtlas;
    eng::Handle<eng::Image> ImageView;

    template <class V>
    void Fields(V& v) {
        v("TitleLabel", TitleLabel);
        v("SetumeiLabel", SetumeiLabel);
        v("TutoSpAtlas", TutoSpAtlas);
        v("ImageView", ImageView);
    }

    /// Fills the page with picture page `n` (0-4) of the text tables.
    void SetTutoImage(int n);
};

}  // namespace kz
