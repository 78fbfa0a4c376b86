#pragma once
// Resources loaded by path from content/, cached, shared and released when nothing holds them.
//
// A resource type T provides `static std::shared_ptr<T> LoadResource(Resources&, const std::string&)`.
// Loading is safe from the scene-loading thread and the main thread at once; a resource that
// (through its references) asks for itself while loading is a content error, not a hang.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <utility>

#include "core/LayerTable.h"
#include "platform/DiskCache.h"

namespace eng {

class ComponentRegistry;

class Resources {
public:
    /// `diskCache` keeps what loaders make slowly (pictures, sounds) between runs; null: made every time.
    Resources(std::filesystem::path contentRoot, const ComponentRegistry& registry, const LayerTable& layers,
              std::shared_ptr<const DiskCache> diskCache = nullptr)
        : root_(std::move(contentRoot)), registry_(registry), layers_(layers), diskCache_(std::move(diskCache)) {}

    template <class T>
    std::shared_ptr<const T> Load(const std::string& path) {
        const Key key{std::type_index(typeid(T)), path};
        if (auto hit = Find(key)) return std::static_pointer_cast<const T>(hit);
        LoadGuard guard(key, path);
        std::shared_ptr<const T> loaded = T::LoadResource(*this, path);
        return std::static_pointer_cast<const T>(Insert(key, loaded));
    }
    template <class T>
    bool IsCached(const std::string& path) const {
        return Find({std::type_index(typeid(T)), path}) != nullptr;
    }

    /// The text of content/<relativeFile>; a missing file is a content error.
    std::string ReadText(const std::string& relativeFile) const;
    /// The parsed JSON of content/<relativeFile>; bad JSON is a content error with its position.
    nlohmann::json ReadJson(const std::string& relativeFile) const;
    /// `text` parsed as the JSON of content/<relativeFile> (which names it in the error).
    nlohmann::json ParseJson(const std::string& text, const std::string& relativeFile) const;
    bool Exists(const std::string& relativeFile) const;

    /// Drops every cached resource that nothing else holds, repeatedly (a released template may
    /// release what it referred to). Returns how many were dropped.
    size_t ReleaseUnreferenced();
    size_t CachedCount() const;

    const std::filesystem::path& Root() const { return root_; }
    const ComponentRegistry& Registry() const { return registry_; }
    const LayerTable& Layers() const { return layers_; }
    /// Null when nothing is cached on disk. Safe from any thread.
    const std::shared_ptr<const DiskCache>& DiskCacheOrNull() const { return diskCache_; }

private:
    using Key = std::pair<std::type_index, std::string>;
    std::shared_ptr<const void> Find(const Key& key) const;
    std::shared_ptr<const void> Insert(const Key& key, std::shared_ptr<const void> value);

    // Marks a resource as being loaded by this thread, to catch self-references.
    class LoadGuard {
    public:
        LoadGuard(const Key& key, const std::string& path);
        ~LoadGuard();
    };

    std::filesystem::path root_;
    const ComponentRegistry& registry_;
    const LayerTable& layers_;
    const std::shared_ptr<const DiskCache> diskCache_;
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<const void>> cache_;
};

}  // namespace eng
