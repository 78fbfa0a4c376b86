#pragma once
// The how-to-play dialog: five pages (jump, attack, hearts, mikiri, items), each a title, a picture
// and a text, paged with back and next buttons (no back button on the first page, no next button
// on the last). Closing it (also the back key, bound by the opener) reports false to the callback.
#include <array>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/core/Template.h"

namespace eng {
class Image;
class Label;
class Node;
}

namespace kz {

class AsobikataScript : public eng::Component {
public:
    static constexpr int kPageCount = 5;

    eng::Handle<eng::Node> BackButtonObj, NextButtonObj;
    eng::Handle<eng::Label> TitleLabel, SetumeiLabel;
    eng::ResourceRef<eng::SpriteAtlas> TutoSpAtlas;
    eng::Handle<eng::Image> ImageView;
    int PageNo = 0;
    std::function<void(bool)> CloseButtonCallBack;
    // STAND-IN(story): the pages' words, until the game's text tables hold them.
    std::array<std::string, kPageCount> TutoTitleString, TutoSpriteName, TutoSetumeiString;

    template <class V>
    void Fields(V& v) {
        v("BackButtonObj", BackButtonObj);
        v("NextButtonObj", NextButtonObj);
        v("TitleLabel", TitleLabel);
        v("SetumeiLabel", SetumeiLabel);
        v("TutoSpAtlas", TutoSpAtlas);
        v("ImageView", ImageView);
        v("TutoTitleString", TutoTitleString);
        v("TutoSpriteName", TutoSpriteName);
        v("TutoSetumeiString", TutoSetumeiString);
    }
    template <class O>
    void Operations(O& o) {
        o("ModoruButtonOn", &AsobikataScript::ModoruButtonOn);
        o("NextButtonOn", &AsobikataScript::NextButtonOn);
        o("CloseButtonOn", &AsobikataScript::CloseButtonOn);
    }

    void SetCallBackFunc(std::function<void(bool)> callback) { CloseButtonCallBack = std::move(callback); }
    void ModoruButtonOn();
    void NextButtonOn();
    void CloseButtonOn();

    void Start() override;
    void OnDestroy() override { CloseButtonCallBack = nullptr; }

private:
    void DrawPage();
};

}  // namespace kz
