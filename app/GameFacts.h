#pragma once
// The game's state as the bot's checks see it after a frame: plain values read from the stores
// (the ledger, the inventory, the counter), so that a check can be fed a state made by hand.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class Engine;

struct ItemFact {
    const void* identity = nullptr;  // the item object itself: the same item in two places is one
    std::string kind, gem;
    int32_t score = 0;
    bool operator==(const ItemFact& o) const { return kind == o.kind && gem == o.gem && score == o.score; }
    std::string Describe() const;
};

struct GameFacts {
    std::string scene;
    bool paused = false;   // the pause menu's panel shows
    bool leaving = false;  // the scene's fade to another scene is under way
    double timeScale = 1;
    bool hasLedger = false, hasStore = false;
    int64_t money = 0;
    double reputation = 50, minReputation = 10, maxReputation = 100;
    int32_t day = 1;
    bool seasonOver = false;
    int32_t itemsMade = 0;
    int32_t customersServed = 0;  // the position of the customer at the counter in the day's queue
    int32_t queueLength = 0;
    std::vector<std::optional<ItemFact>> sales;  // one per customer served; empty: no sale
    std::vector<ItemFact> inventory;
    std::optional<ItemFact> counter;  // the item lying on the counter
    std::map<std::string, int32_t> gems, materials;

    static GameFacts Read(Engine& engine);
};
