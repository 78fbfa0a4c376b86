#pragma once
// The list of story episodes already seen, opened from the title's settings dialog: one entry per
// seen episode (the second run's tutorial page excepted), or a notice when none has been seen.
// An entry opens the reading dialog (the list hides meanwhile); closing the list (also the back
// key) brings the settings dialog back.
#include "common/CallBackInt.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace eng {
class Node;
}

namespace kz {

class PlayerDataManagerScript;

class StorySelectScript : public eng::Component {
public:
    eng::TemplateRef PreStoryBar;
    eng::Handle<eng::Node> SViewObj;
    eng::Handle<PlayerDataManagerScript> PDataMSc;
    eng::TemplateRef PreSettingDialog;  // kept for the older settings dialog; not used
    eng::TemplateRef PreSettingDialog2Obj;
    eng::Handle<eng::Node> DialogCanvasObj;
    eng::TemplateRef PreStoryObj;
    eng::Handle<eng::Node> NonStoryTextObj;
    // The entries' grid in SViewObj: columns, rows per column and the cell's size.
    int BarColumns = 3, BarRows = 12;
    eng::Vec2 BarCell{350, 36};

    template <class V>
    void Fields(V& v) {
        v("PreStoryBar", PreStoryBar);
        v("SViewObj", SViewObj);
        v("PreSettingDialog", PreSettingDialog);
        v("PreSettingDialog2Obj", PreSettingDialog2Obj);
        v("PreStoryObj", PreStoryObj);
        v("NonStoryTextObj", NonStoryTextObj);
        v("BarColumns", BarColumns);
        v("BarRows", BarRows);
        v("BarCell", BarCell);
    }
    template <class O>
    void Operations(O& o) {
        o("CloseButton", &StorySelectScript::CloseButton);
    }

    void BarButtonOn(int story);
    void CloseButton();
    void SetBackButtonAction();

    void Start() override;

private:
    void PlaceBar(eng::Node& bar, int slot) const;
};

}  // namespace kz
