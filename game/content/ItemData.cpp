/*
 * Ties the names in an item record to the members of ItemData and checks a filled record,
 * returning the first fault found. The checks go from empty names and list lengths to the disk, so
 * a file is looked up only for a model path that has passed the text test.
 */
#include "game/content/ItemData.h"

#include "engine/core/ContentLibrary.h"
#include "engine/core/FilePath.h"
#include "engine/core/Files.h"

void ItemData::Bind(ClassBinder<ItemData> b) {
    b.Field("ID", &ItemData::ID);
    b.Field("fullArt", &ItemData::fullArt);
    b.Field("icon", &ItemData::icon);
    b.Field("model", &ItemData::model);
    b.Field("itemGrades", &ItemData::itemGrades);
    b.Field("materials", &ItemData::materials);
    b.Field("materialAmount", &ItemData::materialAmount);
}

namespace {
// Needs a non-empty path, since front() on an empty string is undefined; Validate calls it only
// when a model is set.
bool InsideScenes(const std::string& p) {
    if (p.front() == '/' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos) return false;
    return !HasPathPart(p, "..") && !HasPathPart(p, ".");
}
}  // namespace

std::string ItemData::Validate() const {
    if (ID.empty()) return "field 'ID': an item kind needs a name";
    if (itemGrades.size() < 2)
        return "field 'itemGrades': needs two grade words (low, high), found " + std::to_string(itemGrades.size());
    for (size_t i = 0; i < itemGrades.size(); ++i)
        if (itemGrades[i].empty()) return "field 'itemGrades': item " + std::to_string(i) + " is empty";
    for (size_t i = 0; i < materials.size(); ++i)
        if (materials[i].empty()) return "field 'materials': item " + std::to_string(i) + " is empty";
    // Amounts pair with materials by index: 3 materials with 2 amounts fail, while 2 with 3 pass,
    // the extra amount still being tested for its sign.
    if (materialAmount.size() < materials.size())
        return "field 'materialAmount': " + std::to_string(materialAmount.size()) + " amounts for " +
               std::to_string(materials.size()) + " materials";
    for (size_t i = 0; i < materialAmount.size(); ++i)
        if (materialAmount[i] < 0) return "field 'materialAmount': item " + std::to_string(i) + " is negative";
    if (!model.empty()) {
        if (!InsideScenes(model)) return "field 'model': expected a prefab path inside the scenes folder";
        const std::string file = JoinPath(ContentLibrary::Instance().root(), "scenes", model + ".json");
        if (!IsRegularFile(file)) return "field 'model': no prefab " + file;
    }
    return {};
}
