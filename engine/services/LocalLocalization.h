#pragma once
// Localization from assets/localization/: languages.json lists the languages in order
//   {"languages": [{"code": "de", "name": "Deutsch"}, {"code": "en", "name": "English"}]}
// and <code>.json holds each one's string table. Initialize() reads them in a later frame.
// A missing key is logged once (per key and language).
#include <set>
#include <string>
#include <vector>

#include "engine/services/LocalizationService.h"
#include "engine/services/StringTable.h"

class LocalLocalization : public LocalizationService {
public:
    // Empty: <asset root>/localization when the initialisation runs.
    explicit LocalLocalization(std::string folder = {}) : folder_(std::move(folder)) {}

    void Initialize() override;
    bool initialized() const override { return initialized_; }
    const std::vector<Language>& languages() const override { return languages_; }
    int selectedIndex() const override { return selected_; }
    void Select(int index) override;
    bool Select(const std::string& code) override;
    std::string Get(const std::string& key) override;
    int revision() const override { return revision_; }

    void Tick(long long frame) override;

    // Reads the language list; "" when fine, else the problem naming `name`.
    static std::string ParseLanguages(const std::string& text, const std::string& name, std::vector<Language>& out);

private:
    void LoadNow();
    std::string folder_;
    std::vector<Language> languages_;
    std::vector<StringTable> tables_;
    std::set<std::string> reported_;
    int selected_ = 0;
    int revision_ = 0;
    bool requested_ = false;
    long long requestFrame_ = 0;
    bool initialized_ = false;
};
