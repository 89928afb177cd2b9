/*
 * Fills the labels once, on the first frame, from the figures in the shop's ledger, then waits for
 * one of two ways out. Both end in FadeTo, which sets leaving_; nothing here clears it, so the
 * first choice wins and later presses are ignored while the scene fades. A label that is not set
 * is skipped, and without a ledger none of them is written.
 */
#include "game/newspaper/SeasonSummary.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/TextLabel.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/LocalText.h"
#include "game/shop/NotebookText.h"
#include "game/shop/ShopManager.h"

namespace {
void Show(const Ref<TextLabel>& label, const std::string& text) {
    if (label) label->SetText(text);
}

// The item's name as the shop shows it; an item the tables do not know keeps its own name.
std::string ItemName(const std::string& id) {
    if (id.empty()) return id;
    // The test below relies on an unknown key coming back unchanged: for the id "sword", a result
    // of "item.sword" means there is no entry, and "sword" is shown instead.
    const std::string name = LocalText("item." + id);
    return name == "item." + id ? id : name;
}
}  // namespace

void SeasonSummary::OnFirstFrame() {
    const ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) {
        Log::Warning("SeasonSummary: no shop ledger to sum the season up from");
        return;
    }
    Show(daysText, std::to_string(ledger->day));
    Show(madeText, std::to_string(ledger->itemsMade));
    Show(soldText, std::to_string(ledger->itemsSoldCount));
    Show(earnedText, LocalText("season.gold", {std::to_string(ledger->moneyEarned)}));
    // The count decides, not the price, so a season without a sale shows the "none" text and never
    // an empty item name.
    Show(bestSaleText, ledger->itemsSoldCount > 0 ? LocalText("season.bestsale", {std::to_string(ledger->bestSale),
                                                                                  ItemName(ledger->bestSaleItem)})
                                                  : LocalText("season.none"));
    Show(raidsWonText, std::to_string(ledger->raidsWon));
    Show(raidsLostText, std::to_string(ledger->raidsLost));
    std::string lines;
    for (const Notebook::Page& page : ledger->notebook.pages) {
        if (!lines.empty()) lines += '\n';
        lines += NotebookText::SeasonLine(page);
    }
    Show(notebookText, lines.empty() ? LocalText("notebook.nodays") : lines);
}

void SeasonSummary::NewSeason() {
    if (leaving_) return;
    // The reset has to come before the save, or the save would hold the finished season. Without a
    // ledger the scene still changes.
    if (ShopManager* ledger = ShopManager::instance.get()) ledger->NewSeason();
    // Saved at once: a game continued later opens on the new season's first day.
    if (GameManager* manager = GameManager::Instance.get()) manager->SaveAtDayEnd();
    FadeTo(shopScene);
}

void SeasonSummary::MainMenu() {
    if (leaving_) return;
    FadeTo(menuScene);
}

void SeasonSummary::FadeTo(const std::string& scene) {
    leaving_ = true;
    LevelChanger::FadeOrLoad(scene);
}

void SeasonSummary::Bind(ClassBinder<SeasonSummary> b) {
    b.Field("daysText", &SeasonSummary::daysText);
    b.Field("madeText", &SeasonSummary::madeText);
    b.Field("soldText", &SeasonSummary::soldText);
    b.Field("earnedText", &SeasonSummary::earnedText);
    b.Field("bestSaleText", &SeasonSummary::bestSaleText);
    b.Field("raidsWonText", &SeasonSummary::raidsWonText);
    b.Field("raidsLostText", &SeasonSummary::raidsLostText);
    b.Field("notebookText", &SeasonSummary::notebookText);
    b.Field("shopScene", &SeasonSummary::shopScene);
    b.Field("menuScene", &SeasonSummary::menuScene);
    b.Method("NewSeason", &SeasonSummary::NewSeason);
    b.Method("MainMenu", &SeasonSummary::MainMenu);
}
