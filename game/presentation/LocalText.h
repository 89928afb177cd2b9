#pragma once
// A text of the string tables in the player's language, with {0}, {1}... filled in.
#include <initializer_list>
#include <string>

std::string LocalText(const std::string& key, std::initializer_list<std::string> args = {});
// The same filling on a text already at hand.
std::string FillIn(std::string text, std::initializer_list<std::string> args);
// The code of the player's language ("en", "de"); "en" while none is chosen.
std::string LanguageCode();
