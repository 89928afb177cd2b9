#pragma once
// The notebook's words: what a page says of a customer (its kinds and prices, its visits day by
// day, what it last said) and the season summary's line for it, in the player's language.
#include <cstdint>
#include <string>
#include <vector>

#include "game/content/CharacterData.h"
#include "game/notebook/Notebook.h"

namespace NotebookText {
// An item kind's name in the player's language; a kind the tables do not know keeps its ID.
std::string KindName(const std::string& id);
// What a page of the book says after the customer's picture, paragraph by paragraph: a heading,
// one paragraph per kind shown to it (the reaction, what it bought and paid, what was too dear),
// another heading and one paragraph per visit (the day, how it ended, the paper's headline).
std::vector<std::string> Paragraphs(const Notebook::Page* page, const CharacterData& character);
// The paragraphs of a customer not yet met.
std::vector<std::string> UnmetParagraphs();
// What the customer said when it last came in (the later of its last visit and `cameInOn`, the
// day it is at the counter, 0 if it has not come in today): its introduction on the first day,
// then the line that followed from the visit before.
std::string LastWords(const Notebook::Page& page, const CharacterData& character, int32_t cameInOn);
// "Sir Bramble: 3 swords bought, best price 31": the kind it bought most.
std::string SeasonLine(const Notebook::Page& page);
}  // namespace NotebookText
