#include "ads/AdManager.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"

namespace kz {

namespace {
eng::Handle<AdManager>& Shared() {
    static eng::Handle<AdManager> h;
    return h;
}
}  // namespace

AdManager* AdManager::Instance() { return Shared().Get(); }

void AdManager::Awake() {
    if (AdManager* first = Instance(); first && first != this) {
        GetWorld().Destroy(GetNode());
        return;
    }
    Shared() = this;
    GetWorld().DontDestroyOnLoad(GetNode());
}

void AdManager::OnDestroy() {
    if (Instance() == this) Shared().Reset();
}

}  // namespace kz
