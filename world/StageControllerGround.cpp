// The stage controller's side of the ground pool: which stages use a ground copy, and in which
// order their copies are offered.
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "world/MultipleObjectPooler.h"
#include "world/StageControllerScript.h"

namespace kz {

namespace {

// A copy's template name: its name before the first "-" ("GroundA-4" -> "GroundA").
std::string CopyTemplateName(const eng::Node* copy) {
    if (!copy) return {};
    const std::string& name = copy->Name();
    const size_t dash = name.find('-');
    return dash == std::string::npos ? std::string() : name.substr(0, dash);
}

}  // namespace

void StageControllerScript::SetStageGround(eng::Node& copy, const std::string& templateName) {
    for (StageDataClass& stage : StageDatas)
        for (const eng::TemplateRef& tpl : stage.GroundBase)
            if (MultipleObjectPooler::TemplateName(tpl) == templateName) {
                stage.GroundObj.emplace_back(copy);
                break;
            }
}

void StageControllerScript::MakeGoundObj() {
    std::vector<std::string> names;
    std::vector<eng::Handle<eng::Node>> ordered;
    for (StageDataClass& stage : StageDatas) {
        names.clear();
        for (const eng::Handle<eng::Node>& h : stage.GroundObj) names.push_back(CopyTemplateName(h.Get()));
        ordered.clear();
        for (const eng::TemplateRef& tpl : stage.GroundBase) {
            const std::string want = MultipleObjectPooler::TemplateName(tpl);
            for (size_t i = 0; i < stage.GroundObj.size(); ++i)
                if (names[i] == want) ordered.push_back(stage.GroundObj[i]);
        }
        stage.GroundObj = ordered;
    }
}

}  // namespace kz
