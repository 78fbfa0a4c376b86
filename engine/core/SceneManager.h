#pragma once
// Scenes loaded by name from content/scenes/<name>.json.
//
// LoadSceneAsync parses the scene and everything it refers to on a worker thread. Its progress
// rises to 0.9 and holds there until activation is allowed; activation then happens at the start
// of the next frame on the main thread: the old scene's nodes are destroyed (persistent nodes
// stay), the new scene's nodes are created and awoken, and progress reads 1. Loads activate in the
// order they were begun. A content error found while loading stops the program at that point.
//
// A load also parses, on its thread, the templates that the scene's components will instantiate
// as they wake (ComponentRegistry: ScenePreload), so activation builds nodes and uploads pictures
// but rasterises nothing.
#include <atomic>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

class Resources;
class World;
class Template;
struct ComponentType;

class SceneLoad {
public:
    explicit SceneLoad(std::string name) : name_(std::move(name)) {}
    ~SceneLoad();
    SceneLoad(const SceneLoad&) = delete;
    SceneLoad& operator=(const SceneLoad&) = delete;

    const std::string& Name() const { return name_; }
    /// 0 to 0.9 while loading and while held back; 1 once the scene is active.
    float Progress() const { return progress_.load(); }
    bool IsDone() const { return done_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    /// Unscaled game time at which the load was begun.
    double BeganAt() const { return beganAt_; }

private:
    friend class SceneManager;
    std::string name_;
    std::atomic<float> progress_{0};
    std::atomic<bool> loaded_{false};
    bool allowActivation_ = true;
    bool done_ = false;
    bool readyTraced_ = false;
    double beganAt_ = 0;
    std::shared_ptr<const Template> scene_;
    // Templates to load if the scene holds a component of the type, and those loaded, held until
    // the scene's components have woken.
    std::vector<std::pair<const ComponentType*, std::vector<std::string>>> plan_;
    std::vector<std::shared_ptr<const Template>> preloaded_;
    std::exception_ptr error_;
    std::thread worker_;
};

class SceneManager {
public:
    explicit SceneManager(World& world) : world_(world) {}
    ~SceneManager();

    /// Begins loading in the background; activation is allowed unless the caller holds it back.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    /// Loads at once on this thread; the scene becomes active at the start of the next frame.
    std::shared_ptr<SceneLoad> LoadScene(const std::string& name);
    const std::string& ActiveSceneName() const;
    /// For simulated runs: a background load is always finished at the start of the next frame,
    /// so the frame a scene activates on never depends on the machine's speed.
    void SetWaitForLoads(bool wait) { waitForLoads_ = wait; }
    bool IsLoading() const { return !pending_.empty(); }

    /// Called by the world at the start of each frame.
    void Poll();
    /// Called by the world at the end of each frame (the log tells when a new scene was first shown).
    void FrameDone();

private:
    void Begin(const std::shared_ptr<SceneLoad>& op);
    void PlanPreloads(SceneLoad& op);                       // main thread
    static void Prepare(SceneLoad& op, Resources& res);    // the loading thread
    World& world_;
    std::deque<std::shared_ptr<SceneLoad>> pending_;
    bool waitForLoads_ = false;
    std::string firstFrameOf_;  // the scene activated this frame
};

}  // namespace eng
