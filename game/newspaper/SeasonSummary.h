#pragma once
// The season's last page: what the smith did in the season's days, and the way on: a new season
// (a fresh ledger; the racks and the gems stay, the smith keeps the stock) or the main menu.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class TextLabel;

class SeasonSummary : public Component {
public:
    Ref<TextLabel> daysText, madeText, soldText, earnedText, bestSaleText, raidsWonText, raidsLostText;
    Ref<TextLabel> notebookText;  // a line per customer of the notebook: what it bought most, the best price
    std::string shopScene = "ShopScene";
    std::string menuScene = "MainMenu";

    void OnFirstFrame() override;

    void NewSeason();
    void MainMenu();

    static void Bind(ClassBinder<SeasonSummary> b);

private:
    void FadeTo(const std::string& scene);
    bool leaving_ = false;
};
