/*
 * Loads scenes and swaps them in, one at a time, on the main thread. Begin queues a load,
 * PlanPreloads asks component types what they want loaded early, and Prepare does the slow work,
 * on a worker thread or on the caller's. Poll then takes the front of the queue, passes on a
 * worker's error or replaces the active scene once activation is allowed. FrameDone logs the first
 * frame after a swap.
 */
#include "core/SceneManager.h"

#include <chrono>

#include "core/ComponentRegistry.h"
#include "core/Template.h"
#include "core/World.h"
#include "platform/Log.h"
#include "platform/Trace.h"

namespace eng {
namespace {

using Clock = std::chrono::steady_clock;
// Taken before main() runs: the log tells how long the program took to show each screen.
const Clock::time_point kProgramStart = Clock::now();

double MillisecondsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

bool SceneHolds(const Template& scene, const ComponentType& type) {
    for (const TemplateNode& n : scene.Nodes())
        for (const auto& c : n.components)
            if (type.isInstance(*c)) return true;
    return false;
}

}  // namespace

// The hooks are given the World, so they run on the calling thread; the loading thread sees only
// the finished list of paths.
void SceneManager::PlanPreloads(SceneLoad& op) {
    for (const ComponentType* type : world_.GetResources().Registry().PreloadingTypes()) {
        std::vector<std::string> templates;
        type->scenePreload(world_, templates);
        if (!templates.empty()) op.plan_.push_back({type, std::move(templates)});
    }
}

void SceneManager::Prepare(SceneLoad& op, Resources& res) {
    const Clock::time_point begun = Clock::now();
    op.scene_ = Template::LoadScene(res, op.name_);
    // A type's templates are loaded only if the scene holds a component of that type, so the scene
    // has to be loaded first. preloaded_ holds references that keep them in the cache until
    // activation.
    for (const auto& [type, templates] : op.plan_)
        if (SceneHolds(*op.scene_, *type))
            for (const std::string& path : templates) op.preloaded_.push_back(res.Load<Template>(path));
    Log::Dev("scene loaded: ", op.name_, " (", MillisecondsSince(begun), " ms on the loading thread)");
}

SceneLoad::~SceneLoad() {
    // Destroying a std::thread that is still joinable ends the program.
    if (worker_.joinable()) worker_.join();
}

SceneManager::~SceneManager() {
    // A caller may still hold a load, which would put off its destructor; joining here leaves no
    // queued worker running after the manager.
    for (auto& op : pending_)
        if (op->worker_.joinable()) op->worker_.join();
}

const std::string& SceneManager::ActiveSceneName() const { return world_.active_.name; }

void SceneManager::Begin(const std::shared_ptr<SceneLoad>& op) {
    op->beganAt_ = world_.GetTime().UnscaledTime();
    Trace::Event("scene_load_begin", "name", op->name_);
    Log::Dev("scene load begun: ", op->name_);
    pending_.push_back(op);
}

std::shared_ptr<SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<SceneLoad>(name);
    Begin(op);
    // Must be finished before the thread starts, as the worker reads plan_ without a lock.
    PlanPreloads(*op);
    Resources& res = world_.GetResources();
    SceneLoad* raw = op.get();  // pending_ keeps the load alive until it is joined
    op->worker_ = std::thread([raw, &res] {
        try {
            Prepare(*raw, res);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is stored for
            // Poll to rethrow on the main thread.
            raw->error_ = std::current_exception();
        }
        // Progress moves on only when Poll sees this (below): what a screen reads each frame then
        // follows the frames, not the thread, and with SetWaitForLoads the frame it turns 0.9 is fixed.
        raw->loaded_ = true;
    });
    return op;
}

// Blocks while the content loads, yet the scene still changes only in a later Poll.
std::shared_ptr<SceneLoad> SceneManager::LoadScene(const std::string& name) {
    auto op = std::make_shared<SceneLoad>(name);
    Begin(op);
    PlanPreloads(*op);
    Prepare(*op, world_.GetResources());
    op->progress_ = 0.9f;
    op->loaded_ = true;
    return op;
}

void SceneManager::Poll() {
    if (pending_.empty()) return;
    // Only the oldest load is looked at, so scenes activate in the order they were begun, and one
    // waiting for permission holds back those behind it.
    std::shared_ptr<SceneLoad> op = pending_.front();
    if (waitForLoads_ && op->worker_.joinable()) op->worker_.join();
    if (!op->loaded_) return;
    // After the join, scene_ and error_ are settled and can be read here.
    if (op->worker_.joinable()) op->worker_.join();
    if (op->error_) {
        // Removed before throwing, so the next Poll goes on to the following load; the local op
        // keeps this one alive.
        pending_.pop_front();
        std::rethrow_exception(op->error_);
    }
    op->progress_ = 0.9f;
    // A load waiting for permission passes here on each Poll, but the event is sent once.
    if (!op->readyTraced_) {
        op->readyTraced_ = true;
        Trace::Event("scene_load_ready", "name", op->name_, "progress", op->Progress());
    }
    if (!op->allowActivation_) return;
    pending_.pop_front();
    const Clock::time_point begun = Clock::now();
    world_.ReplaceScene(op->name_, *op->scene_);
    // The template is let go only after ReplaceScene has built from it.
    op->scene_.reset();
    op->preloaded_.clear();  // the woken components hold what they instantiated
    op->progress_ = 1.0f;
    op->done_ = true;
    Trace::Event("scene_activated", "name", op->name_);
    Log::Dev("scene activated: ", op->name_, " (", MillisecondsSince(begun), " ms on the main thread)");
    firstFrameOf_ = op->name_;
}

void SceneManager::FrameDone() {
    if (firstFrameOf_.empty()) return;
    Log::Dev("first frame of ", firstFrameOf_, " done, ", MillisecondsSince(kProgramStart), " ms after the program started");
    // Cleared so that later frames log nothing until another scene is activated.
    firstFrameOf_.clear();
}

}  // namespace eng
