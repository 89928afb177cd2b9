#include "game/GameClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "game/content/CharacterData.h"
#include "game/content/CustomerData.h"
#include "game/content/CustomerProfile.h"
#include "game/content/GemData.h"
#include "game/content/ItemData.h"
#include "game/inventory/CraftedItem.h"
#include "game/inventory/InventorySystem.h"
#include "game/presentation/AudioManager.h"
#include "game/shop/ShopManager.h"

void RegisterGameClasses() {
    auto& classes = ClassRegistry::Instance();
    auto& content = ContentLibrary::Instance();

    content.RegisterJsonKind<ItemData>("content/items");
    content.RegisterJsonKind<GemData>("content/gems");
    content.RegisterJsonKind<CharacterData>("content/characters");
    content.RegisterJsonKind<CustomerData>("content/customers");
    content.RegisterJsonKind<CustomerProfile>("content/profiles");

    classes.RegisterRecord<CraftedItem>("CraftedItem");
    classes.RegisterRecord<itemSaveData>("itemSaveData");

    classes.Register<InventorySystem>("InventorySystem");
    classes.Register<ShopManager>("ShopManager");
    classes.Register<AudioManager>("AudioManager");
}
