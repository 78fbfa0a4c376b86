#pragma once
// The offline stand-in for an ad network: nothing is fetched. Its "ads" are the game's own cards
// (content/Ads/), made under the ad manager's canvas; whether they load, fail or end skipped is
// set by AdFill, and which house card shows is drawn from the seeded random source.
#include <array>
#include <string>

#include "ads/AdNetwork.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/time/Random.h"

namespace eng {
class Node;
class World;
}  // namespace eng

namespace kz {

class AdCardScript;

class OfflineAdNetwork : public AdNetwork {
public:
    struct Setup {
        std::string name;  // for the log
        bool initialized = true;
        uint64_t seed = 0;
    };

    OfflineAdNetwork(eng::World& world, Setup setup);

    /// The cards, by AdKind, and where they are made (a canvas that outlives the screens).
    void SetCards(const std::array<eng::TemplateRef, 4>& cards, eng::Handle<eng::Node> stage);
    void SetFill(AdFill fill) { fill_ = fill; }
    AdFill Fill() const { return fill_; }
    /// The card showing for `kind`, if any.
    AdCardScript* Card(AdKind kind) const;

    bool Initialized() const override { return initialized_; }
    void Initialize() override { initialized_ = true; }
    void Load(AdKind kind, std::function<void(bool loaded)> loaded) override;
    bool Ready(AdKind kind) const override;
    void Show(AdKind kind, Done done) override;
    void Hide(AdKind kind) override;
    bool Showing(AdKind kind) const override { return Card(kind) != nullptr; }

private:
    eng::World& world_;
    Setup setup_;
    bool initialized_;
    AdFill fill_ = AdFill::Ok;
    eng::Random random_;
    std::array<eng::TemplateRef, 4> cards_;
    eng::Handle<eng::Node> stage_;
    std::array<bool, 4> ready_{};
    std::array<eng::Handle<AdCardScript>, 4> showing_;
};

}  // namespace kz
