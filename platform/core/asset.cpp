/*
 * Keys assets by type and name, so different types may share a name.
 */
#include "platform/core/asset.h"

namespace duskfall {

void AssetLibrary::add(std::shared_ptr<Asset> asset) {
    // typeid gives the object's dynamic type here; a lookup by base class misses it.
    const Asset& a = *asset;
    assets_[{std::type_index(typeid(a)), a.name}] = std::move(asset);
}

const Asset* AssetLibrary::find(std::type_index type, std::string_view name) const {
    auto it = assets_.find(std::pair<std::type_index, std::string>{type, std::string(name)});
    return it == assets_.end() ? nullptr : it->second.get();
}

}  // namespace duskfall
