#pragma once
// The shop scene at the counter, driven as a player would: through the first customer's
// greeting, an item in the inventory, the item view, the counter, the drop and the lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/InventoryUI.h"
#include "game/shop/CounterItem.h"
#include "game/shop/Customer.h"
#include "game/shop/ShopManager.h"
#include "game/shop/TypewriterEffect.h"

class AtTheCounter : public ::testing::Test {
protected:
    using State = Customer::SpeechState;

    void SetUp() override {
        game = std::make_unique<Game>(Game::Headless({.seed = 11}));
        OpenTheShop();
    }

    // The shop scene loaded and its parts found.
    void OpenTheShop() {
        ASSERT_EQ(game->Load("ShopScene"), "");
        game->Frame();
        customer = game->FindComponent<Customer>();
        screen = game->FindComponent<InventoryUI>();
        typewriter = game->FindComponent<TypewriterEffect>();
        counter = game->FindComponent<CounterItem>();
        ASSERT_TRUE(customer && screen && typewriter && counter && ShopManager::instance && InventorySystem::instance);
        ledger = ShopManager::instance.get();
        store = InventorySystem::instance.get();
        ledger->robberyChance = 0;  // no raid takes the scene away mid-test unless a test asks
    }

    // Taps through whatever the customer is saying until the bubble closes.
    void FinishLines(int maxLines = 20) {
        game->Advance(customer->greetDelay + 0.1);
        for (int i = 0; i < maxLines && customer && customer->isTalking(); ++i) {
            for (int f = 0; f < 1200 && typewriter && !typewriter->IsReadyToChange(); ++f) game->Frame();
            game->Tap({960, 700});
            game->Frames(3);
        }
        ASSERT_TRUE(!customer || !customer->isTalking());
    }

    static std::shared_ptr<const ItemData> Kind(const std::string& id) {
        return ContentLibrary::Instance().Get<ItemData>(id);
    }

    // An item of the given kind, cost and score, added to the store as a finished craft would.
    std::shared_ptr<CraftedItem> AddItem(const std::string& kind, int32_t cost, int32_t score) {
        auto item = std::make_shared<CraftedItem>();
        item->data = Kind(kind);
        item->Cost = cost;
        item->scoreVal = score;
        store->inventory.push_back(item);
        screen->RefreshSlots();
        return item;
    }

    // Opens the inventory, taps slot `slot` (0-based) and, if asked, places it on the counter.
    void View(int slot) {
        game->TapText("Inventory");
        game->Frames(3);
        game->TapObject("Item Slot " + std::to_string(slot + 1));
        game->Frames(3);
    }
    void PlaceOnCounter(int slot) {
        View(slot);
        game->TapText("Place on Counter");
        game->Frames(3);
    }
    void HandOver() {
        game->Drag("Counter Item", "Customer");
        game->Advance(1);
    }
    // Types an offer on the price field's keypad and presses OK.
    void TypeOffer(const std::string& digits) {
        game->TapObject("Price Input");
        game->Frames(3);
        for (char d : digits) {
            game->TapObject(std::string("Key ") + d);
            game->Frames(3);
        }
        game->TapObject("Key OK");
        game->Frames(3);
    }
    // The first customer greeted, an item of this cost and score handed over at this
    // reputation, its reaction read to the end.
    std::shared_ptr<CraftedItem> Present(const std::string& kind, int32_t cost, int32_t score, double reputation) {
        FinishLines();
        auto item = AddItem(kind, cost, score);
        PlaceOnCounter(store->GetItemCount() - 1);
        ledger->SetRep(reputation);
        HandOver();
        return item;
    }

    std::unique_ptr<Game> game;
    // Handles, since a raid or the end of the day replaces the scene under a test.
    Ref<Customer> customer;
    Ref<InventoryUI> screen;
    Ref<TypewriterEffect> typewriter;
    Ref<CounterItem> counter;
    ShopManager* ledger = nullptr;
    InventorySystem* store = nullptr;
};
