/*
 * Finds, reads and caches resources under a key of type and path. Load looks in the cache first,
 * then marks the key as loading, runs the type's loader and inserts the result. The mutex guards
 * only the cache map and is not held while a loader runs, so loaders can load other resources in
 * turn.
 */
#include "core/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/ContentError.h"

namespace eng {
namespace {
// Per thread, so two threads loading the same resource at once are not taken for a self-reference.
thread_local std::vector<std::pair<std::type_index, std::string>> tLoading;
}

Resources::LoadGuard::LoadGuard(const Key& key, const std::string& path) {
    if (std::find(tLoading.begin(), tLoading.end(), key) != tLoading.end()) {
        std::string chain;
        for (const auto& k : tLoading) chain += k.second + " -> ";
        // If a loads b and b loads a, the message reads "refers to itself (a -> b -> a)". Throwing
        // before the push matters: the destructor does not run for a guard whose constructor
        // threw.
        throw ContentError(path, "", "refers to itself (" + chain + path + ")");
    }
    tLoading.push_back(key);
}

// Guards are scoped to Load and nest, so the last entry is this guard's own key.
Resources::LoadGuard::~LoadGuard() { tLoading.pop_back(); }

std::shared_ptr<const void> Resources::Find(const Key& key) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : it->second;
}

std::shared_ptr<const void> Resources::Insert(const Key& key, std::shared_ptr<const void> value) {
    std::lock_guard lock(mutex_);
    // If another thread finished the same resource first, everyone shares that one.
    auto [it, inserted] = cache_.emplace(key, std::move(value));
    return it->second;
}

bool Resources::Exists(const std::string& relativeFile) const {
    std::error_code ec;
    // The error_code overload reports false for a path that cannot be examined instead of
    // throwing.
    return std::filesystem::is_regular_file(root_ / relativeFile, ec);
}

std::string Resources::ReadText(const std::string& relativeFile) const {
    const auto full = root_ / relativeFile;
    std::ifstream in(full, std::ios::binary);
    if (!in) throw ContentError(full.string(), "", "file not found");
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

nlohmann::json Resources::ReadJson(const std::string& relativeFile) const { return ParseJson(ReadText(relativeFile), relativeFile); }

nlohmann::json Resources::ParseJson(const std::string& text, const std::string& relativeFile) const {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError((root_ / relativeFile).string(), "", std::string("invalid JSON: ") + e.what());
    }
}

size_t Resources::ReleaseUnreferenced() {
    std::vector<std::shared_ptr<const void>> doomed;  // destroyed outside the lock
    size_t total = 0;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            for (auto it = cache_.begin(); it != cache_.end();) {
                // A count of 1 is the cache's own reference. Find copies under the same mutex, so
                // no new holder can come from the cache meanwhile.
                if (it->second.use_count() == 1) {
                    doomed.push_back(std::move(it->second));
                    it = cache_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (doomed.empty()) return total;
        total += doomed.size();
        // Destroying these may free what they held, hence another pass: a template goes in the
        // first, a resource only it used in the second, and the total is 2.
        doomed.clear();
    }
}

size_t Resources::CachedCount() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

}  // namespace eng
