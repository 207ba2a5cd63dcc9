#pragma once
// Assets: named, read-only entries (audio clips, textures, animation clips) that scene
// fields refer to by name. Their metadata comes from content/assets.json; the engine
// keeps them for its whole life, so plain pointers to them stay valid.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace duskfall {

class Asset {
public:
    virtual ~Asset() = default;
    /// Called once, after the metadata has been read from assets.json: an asset whose
    /// data is built from its metadata or read from a file of its own (a mesh) does
    /// that here. Throws ContentError naming the file at fault.
    virtual void load(const std::filesystem::path& contentDir) { (void)contentDir; }
    std::string name;
};

class AssetLibrary {
public:
    /// Adds or replaces the asset of that type and name.
    void add(std::shared_ptr<Asset> asset);
    template <class T, class... Args>
    // NOLINTNEXTLINE(performance-unnecessary-value-param): moved from below; clang-tidy 14 misses the move
    T& emplace(std::string name, Args&&... args) {
        auto a = std::make_shared<T>(std::forward<Args>(args)...);
        a->name = std::move(name);
        T& ref = *a;
        add(std::move(a));
        return ref;
    }
    const Asset* find(std::type_index type, std::string_view name) const;
    template <class T>
    const T* find(std::string_view name) const {
        return static_cast<const T*>(find(typeid(T), name));
    }
    std::size_t size() const { return assets_.size(); }

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>, std::less<>> assets_;
};

/// A field that names an asset of type T; empty when unset.
template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(const T* asset) : asset_(asset) {}
    const T* get() const { return asset_; }
    const T* operator->() const { return asset_; }
    const T& operator*() const { return *asset_; }
    explicit operator bool() const { return asset_ != nullptr; }
    friend bool operator==(const AssetRef&, const AssetRef&) = default;

private:
    const T* asset_ = nullptr;
};

}  // namespace duskfall
