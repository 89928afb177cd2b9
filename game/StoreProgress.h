#pragma once
// What a saved game holds of the stores (the ledger, the inventory) and how it goes back into
// them: the game manager's hooks, set when the game registers its classes. Here, outside the
// folders, because the manager's folder and the shop's must not include each other.
#include "game/flow/GameManager.h"

GameManager::Stores StoreProgress();
