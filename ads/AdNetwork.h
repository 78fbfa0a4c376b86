#pragma once
// One ad network as the game uses it. The game has two: the primary (bottom banner, full-screen
// ad, rewarded video, medium rectangle) and the secondary (rewarded video only). Results come back
// through the callbacks on the main thread, between frames' work, as an SDK's would.
#include <functional>

namespace kz {

enum class AdKind : int { Banner = 0, Interstitial = 1, Video = 2, MediumRect = 3 };
/// How a shown ad ended: the secondary network's completion codes.
enum class AdResult : int { Failed = 0, Skipped = 1, Finished = 2 };
/// What the offline networks do (--ads): fill every request; fill none; fail every load or show;
/// let every rewarded video end as skipped.
enum class AdFill : int { Ok, None, Fail, Skip };

const char* AdKindName(AdKind kind);

class AdNetwork {
public:
    using Done = std::function<void(AdResult)>;
    virtual ~AdNetwork() = default;
    virtual bool Initialized() const = 0;
    virtual void Initialize() = 0;
    /// Starts loading an ad of `kind`; `loaded` gets true when it is ready, false when it failed.
    virtual void Load(AdKind kind, std::function<void(bool loaded)> loaded) = 0;
    virtual bool Ready(AdKind kind) const = 0;
    /// Shows a loaded ad; `done` gets how it ended (banners never end by themselves).
    virtual void Show(AdKind kind, Done done) = 0;
    virtual void Hide(AdKind kind) = 0;
    virtual bool Showing(AdKind kind) const = 0;
};

}  // namespace kz
