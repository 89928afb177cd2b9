/*
 * Binds a gem kind's fields and turns down a record without a name; missing art or affix text
 * passes.
 */
#include "game/content/GemData.h"

void GemData::Bind(ClassBinder<GemData> b) {
    b.Field("name", &GemData::name);
    b.Field("affixText", &GemData::affixText);
    b.Field("gemArt", &GemData::gemArt);
    b.Field("backgroundArt", &GemData::backgroundArt);
}

std::string GemData::Validate() const {
    if (name.empty()) return "field 'name': a gem kind needs a name";
    return {};
}
