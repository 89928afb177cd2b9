
#include "engine/core/ClassRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "game/GameClasses.h"
#include "game/StoreProgress.h"
#include "game/ads/Ads.h"
#include "game/ads/Initialize.h"
#include "game/content/CharacterData.h"
#include "game/content/CustomerData.h"
#include "game/content/CustomerProfile.h"
#include "game/content/GemData.h"
#include "game/content/ItemData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelChanger.h"
#include "game/flow/MainMenuManager.h"
#include "game/flow/SaveButton.h"
#include "game/flow/SaveMenu.h"
#include "game/forging/ForgingBlank.h"
#include "game/forging/ForgingScript.h"
#include "game/inventory/CraftedItem.h"
#include "game/inventory/GemDrop.h"
#include "game/inventory/GemSlot.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUI.h"
#include "game/inventory/ItemSlot.h"
#include "game/inventory/SocketGem.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/LocalizedLabel.h"
#include "game/sharpening/GrindstoneHandler.h"
#include "game/sharpening/SharpeningV2.h"
#include "game/sharpening/TouchAndDrag.h"
#include "game/shop/CounterItem.h"
#include "game/shop/Customer.h"
#include "game/shop/MaterialsMenuToggle.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopUI.h"
#include "game/shop/TypewriterEffect.h"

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

    // Finished crafts are priced from the ledger's list: the shop and the inventory meet here only.
    InventorySystem::priceSource = &ShopManager::LivePrices;
    GameManager::stores = StoreProgress();
    classes.Register<InventorySystem>("InventorySystem");
    classes.Register<ShopManager>("ShopManager");
    classes.Register<SaveMenu>("SaveMenu");
    classes.Register<LevelChanger>("LevelChanger");
    classes.Register<ForgingScript>("ForgingScript");
    classes.Register<ForgingBlank>("ForgingBlank");
    classes.Register<LocalizedLabel>("LocalizedLabel");
    classes.Register<AudioManager>("AudioManager");

    classes.Register<Customer>("Customer");
    classes.Register<ShopUI>("ShopUI");
    classes.Register<MaterialsMenuToggle>("MaterialsMenuToggle");
    classes.Register<CounterItem>("CounterItem");
    classes.Register<TypewriterEffect>("TypewriterEffect");
    classes.Register<InventoryUI>("InventoryUI");
    classes.Register<ItemSlot>("ItemSlot");
    classes.Register<GemSlot>("GemSlot");
    classes.Register<SocketGem>("SocketGem");
    classes.Register<GemDrop>("GemDrop");

    classes.Register<SharpeningV2>("SharpeningV2");
    classes.Register<GrindstoneHandler>("GrindstoneHandler");
    classes.Register<TouchAndDrag>("TouchAndDrag");

    // The main menu, saving and the rewarded advert.
    classes.Register<GameManager>("GameManager");
    classes.Register<MainMenuManager>("MainMenuManager");
    classes.Register<SaveButton>("SaveButton");
    classes.Register<Ads>("Ads");
    classes.Register<Initialize>("Initialize");
}
