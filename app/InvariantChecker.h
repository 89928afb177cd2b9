#pragma once
// The rules a played game must keep after every frame, checked on plain facts so that a test can
// hand it a broken state: money and reputation within their bands, a sales record as long as the
// customers served, no count below 0, every item in exactly one place and none lost or made from
// nothing between the inventory, the counter and the sales record, and the clock running at its
// normal pace outside the pause menu and the raid.
#include <string>

#include "app/GameFacts.h"

class InvariantChecker {
public:
    // The first rule `now` breaks (a sentence saying what and by how much), or "" when all hold.
    // Item movements are judged against the state the previous call was given.
    std::string Check(const GameFacts& now);
    // The items are read afresh from a file or a new game: what follows is measured from here.
    void Forget() { previous_.reset(); }
    long long checks() const { return checks_; }

private:
    std::string CheckState(const GameFacts& now) const;
    std::string CheckMoves(const GameFacts& before, const GameFacts& now);
    std::optional<GameFacts> previous_;
    int craftsOwed_ = 0;  // crafts confirmed whose item has not reached the inventory yet
    long long checks_ = 0;
};

// Whether `fileText`, the save file just written, reads back to the same record: parsed and
// written out again it must come out the same, with no member skipped. "" when it does.
std::string CheckSaveReadsBack(const std::string& fileText);
