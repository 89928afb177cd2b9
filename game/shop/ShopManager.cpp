#include "game/shop/ShopManager.h"

#include "engine/core/ContentLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldContext.h"
#include "engine/core/Log.h"
#include "game/content/ItemData.h"
#include "game/presentation/AudioManager.h"

Ref<ShopManager> ShopManager::instance;

void ShopManager::Bind(ClassBinder<ShopManager>& b) {
    b.ClassWide("instance", &ShopManager::instance);
    b.Field("materialsNames", &ShopManager::materialsNames);
    b.Field("materialsCostInOrder", &ShopManager::materialsCostInOrder);
    b.State("MaterialsData", &ShopManager::MaterialsData);
}

void ShopManager::OnCreate() {
    if (const Scene* s = gameObject().scene()) sceneFile_ = s->file;
    if (!instance) {
        instance = this;
        BuildPriceList();
        CheckItemKindsArePriced();
        Engine::Current().DontDestroyOnLoad(gameObject());
    } else if (instance.get() != this) {
        // Only this component goes: the object it sits on may carry other things of its scene.
        Engine::Current().Destroy(*this);
    }
    SwitchToMenuMusic();
}

void ShopManager::SwitchToMenuMusic() {
    // Every ledger, the first and each later copy, asks for the "menu" track without a restart,
    // so coming back to the shop keeps the tune going.
    if (AudioManager::instance) AudioManager::instance->ChangeMusic("menu", false);
}

std::optional<int32_t> ShopManager::PriceOf(const std::string& materialName) const {
    auto it = MaterialsData.find(materialName);
    if (it == MaterialsData.end()) return std::nullopt;
    return it->second;
}

std::string ShopManager::Where(const char* field) const {
    FieldContext ctx;
    ctx.file = sceneFile_;
    ctx.object = gameObject().name + (gameObject().fileId ? " (id " + std::to_string(gameObject().fileId) + ")" : std::string());
    ctx.component = "ShopManager";
    ctx.field = field;
    return ctx.Where();
}

void ShopManager::BuildPriceList() {
    MaterialsData.clear();
    // A repeated name keeps its first price and a name without a price is left out, so a
    // purchase of it does nothing instead of reading past the list.
    for (size_t i = 0; i < materialsNames.size(); ++i) {
        const std::string& name = materialsNames[i];
        if (i >= materialsCostInOrder.size()) {
            Log::Error(Where("materialsCostInOrder") + ": no price for material '" + name + "' (" +
                       std::to_string(materialsCostInOrder.size()) + " prices for " + std::to_string(materialsNames.size()) +
                       " names)");
            continue;
        }
        if (materialsCostInOrder[i] < 0) {
            Log::Error(Where("materialsCostInOrder") + ": material '" + name + "' has a negative price");
            continue;
        }
        if (!MaterialsData.emplace(name, materialsCostInOrder[i]).second)
            Log::Error(Where("materialsNames") + ": material '" + name + "' is named twice; its first price stays");
    }
}

void ShopManager::CheckItemKindsArePriced() const {
    auto& content = ContentLibrary::Instance();
    for (const auto& kind : content.All<ItemData>())
        for (const auto& material : kind->materials)
            if (!MaterialsData.count(material)) {
                const auto file = content.root() / "content" / "items" / (content.NameOf(kind.get()) + ".json");
                Log::Error(file.string() + ": object 'item:" + content.NameOf(kind.get()) + "', field 'materials': material '" +
                           material + "' has no price in the shop's price list (" + Where("materialsNames") + ")");
            }
}
