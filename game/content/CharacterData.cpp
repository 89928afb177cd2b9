#include "game/content/CharacterData.h"

void CharacterData::Bind(ClassBinder<CharacterData>& b) {
    b.Field("name", &CharacterData::name);
    b.Field("characterSprite", &CharacterData::characterSprite);
    b.Field("customerData", &CharacterData::customerData);
    b.Field("introText", &CharacterData::introText);
}

std::string CharacterData::Validate() const {
    if (name.empty()) return "field 'name': a character needs a name";
    return {};
}
