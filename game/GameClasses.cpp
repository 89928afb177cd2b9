
/*
 * Ties the game to the engine by name and joins modules that do not call each other directly.
 * RegisterGameClasses first gives the content library a folder for each JSON content type, then
 * enters the record types and the component classes in the class registry under string names.
 * Between those two groups of classes it sets two static hooks: the price source that
 * InventorySystem uses and the store functions that GameManager uses. The hooks let inventory and
 * flow code reach the shop's ledger through this one place.
 */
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
#include "game/flow/StorageNotice.h"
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
// The second forge and grindstone games, practice, language and the scene utilities.
#include "game/forging/ColoredZone.h"
#include "game/forging/ForgeExit.h"
#include "game/forging/ForgeToggle.h"
#include "game/forging/ForgingV2.h"
#include "game/forging/ResultScene.h"
#include "game/practice/PracticeRoom.h"
#include "game/practice/PracticeRun.h"
#include "game/presentation/AnimManager.h"
#include "game/presentation/CustomerGenerator.h"
#include "game/presentation/DismissOnTap.h"
#include "game/presentation/LocaleSelector.h"
#include "game/presentation/PlayerSettings.h"
#include "game/presentation/Popup.h"
#include "game/presentation/ZoneLegend.h"
#include "game/presentation/ScreenShot.h"
#include "game/presentation/SequenceAnimator.h"
#include "game/presentation/setActive.h"
#include "game/presentation/setActive2.h"
#include "game/presentation/togglePanels.h"
#include "game/sharpening/SharpeningScript.h"
#include "game/shop/DayGoalText.h"
#include "game/shop/ForgeChooser.h"
#include "game/shop/ShopSign.h"
#include "game/sharpening/GrindstoneHandler.h"
#include "game/sharpening/SharpeningV2.h"
#include "game/sharpening/TouchAndDrag.h"
#include "game/shop/CounterItem.h"
#include "game/shop/Customer.h"
#include "game/shop/NotebookUI.h"
#include "game/shop/MaterialsMenuToggle.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopUI.h"
#include "game/shop/TypewriterEffect.h"
// The raid, the paper, the day and the season
#include "game/newspaper/NewspaperManager.h"
#include "game/newspaper/SeasonSummary.h"
#include "game/robbery/InputSequenceManager.h"
#include "game/robbery/TutorialPopup.h"
#include "game/shop/DayLabel.h"
// The first day's hints
#include "game/hints/FirstDayHints.h"

// Both hooks below are plain assignments, so a repeated call replaces them with equal values and
// adds nothing up. A new component or content type needs its include above and its own line in
// here; the string is written by hand and the compiler does not compare it with the class.
void RegisterGameClasses() {
    auto& classes = ClassRegistry::Instance();
    auto& content = ContentLibrary::Instance();

    // The folder belongs to the type: All<ItemData>() is how StoreProgress later looks for an item
    // by its ID, and it does the same for gems and characters by name. A saved name that none of
    // the loaded objects carries is logged and dropped on restore, so removing or renaming content
    // affects existing saves as well as new games.
    content.RegisterJsonKind<ItemData>("content/items");
    content.RegisterJsonKind<GemData>("content/gems");
    content.RegisterJsonKind<CharacterData>("content/characters");
    content.RegisterJsonKind<CustomerData>("content/customers");
    content.RegisterJsonKind<CustomerProfile>("content/profiles");

    // A crafted item is registered as a record, unlike the components below: it is held through
    // shared pointers in the inventory and the day's sales, and is made by CraftedItem::Make.
    classes.RegisterRecord<CraftedItem>("CraftedItem");
    // The form of a crafted item that goes into a save. StoreProgress gets it from GetSaveData and
    // builds the item again from its item name, grade and gem name.
    classes.RegisterRecord<itemSaveData>("itemSaveData");

    // Finished crafts are priced from the ledger's list: the shop and the inventory meet here only.
    InventorySystem::priceSource = &ShopManager::LivePrices;
    // Can be set before a shop or an inventory exists: the functions inside look up
    // ShopManager::instance and InventorySystem::instance each time they run, and pass over a
    // store that is not there. Capturing the instances here instead would tie the hooks to
    // whatever existed at registration.
    GameManager::stores = StoreProgress();
    // This and the next class are the two stores StoreProgress saves and restores through their
    // static instance pointers. Registering gives only the type and its name; neither is
    // constructed here.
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

    // The second forge and grindstone games, practice, language and the scene utilities.
    classes.Register<ForgingV2>("ForgingV2");
    classes.Register<ColoredZone>("ColoredZone");
    classes.Register<ForgeToggle>("ForgeToggle");
    classes.Register<ResultScene>("ResultScene");
    classes.Register<ForgeExit>("ForgeExit");
    // Stands beside SharpeningV2 below, as ForgingScript does beside ForgingV2: the two versions
    // have separate names, so one does not replace the other.
    classes.Register<SharpeningScript>("SharpeningScript");
    classes.Register<PracticeRun>("PracticeRun");
    classes.Register<PracticeRoom>("PracticeRoom");
    classes.Register<LocaleSelector>("LocaleSelector");
    classes.Register<SequenceAnimator>("SequenceAnimator");
    // The lower-case first letter follows the class name and is part of the string; setActive2 is
    // a separate class with its own entry, not another name for this one.
    classes.Register<setActive>("setActive");
    classes.Register<setActive2>("setActive2");
    classes.Register<togglePanels>("togglePanels");
    classes.Register<Popup>("Popup");
    classes.Register<AnimManager>("AnimManager");
    classes.Register<ScreenShot>("ScreenShot");
    classes.Register<CustomerGenerator>("CustomerGenerator");
    classes.Register<DismissOnTap>("DismissOnTap");
    classes.Register<ForgeChooser>("ForgeChooser");
    classes.Register<ShopSign>("ShopSign");
    classes.Register<DayGoalText>("DayGoalText");

    classes.Register<SharpeningV2>("SharpeningV2");
    classes.Register<GrindstoneHandler>("GrindstoneHandler");
    classes.Register<TouchAndDrag>("TouchAndDrag");

    // The raid, the paper, the day and the season
    classes.Register<InputSequenceManager>("InputSequenceManager");
    classes.Register<TutorialPopup>("TutorialPopup");
    classes.Register<NewspaperManager>("NewspaperManager");
    classes.Register<SeasonSummary>("SeasonSummary");
    classes.Register<DayLabel>("DayLabel");
    // The main menu, saving and the rewarded advert.
    classes.Register<GameManager>("GameManager");
    classes.Register<MainMenuManager>("MainMenuManager");
    classes.Register<SaveButton>("SaveButton");
    classes.Register<StorageNotice>("StorageNotice");
    classes.Register<Ads>("Ads");
    // The smith's notebook.
    classes.Register<NotebookUI>("NotebookUI");
    // The player's comfort settings: larger text, reduced motion, vibration.
    classes.Register<PlayerSettings>("PlayerSettings");
    // Despite its general name this class comes from game/ads/Initialize.h, next to the Ads class
    // registered above.
    classes.Register<Initialize>("Initialize");
    // The first day's hints
    classes.Register<FirstDayHints>("FirstDayHints");
    // The names over the zones of the bars, the first time a player meets each bar.
    classes.Register<ZoneLegend>("ZoneLegend");
}
