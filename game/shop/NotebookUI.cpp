#include "game/shop/NotebookUI.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/LocalText.h"
#include "game/shop/NotebookText.h"
#include "game/shop/ShopManager.h"

namespace {
void Show(const Ref<TextLabel>& label, const std::string& text) {
    if (label && label->GetText() != text) label->SetText(text);
}
}  // namespace

void NotebookUI::OnFirstFrame() {
    if (book && book->activeSelf()) book->SetActive(false);
    if (ShopManager* ledger = ShopManager::instance.get()) Listen(*ledger);
}

void NotebookUI::OnDestroy() { ledgerChanges_.Stop(); }

void NotebookUI::Listen(ShopManager& ledger) {
    Ref<NotebookUI> self(this);
    ledgerChanges_.Listen(ledger, ledger.changed, [self](LedgerChange change) {
        // A customer reacting while the book is open fills in its page at once.
        if (self && change == LedgerChange::Notebook && self->IsOpen()) self->ShowPage();
    });
}

void NotebookUI::OnFrame() {
    // Under the pause menu the book's keys rest with the rest of the shop.
    if (Time::timeScale() <= 0) return;
    if (Input::GetKeyDown(Key::N)) Toggle();
    if (!IsOpen()) return;
    if (Input::GetKeyDown(Key::RightArrow)) NextPage();
    if (Input::GetKeyDown(Key::LeftArrow)) PreviousPage();
}

bool NotebookUI::IsOpen() const { return book && book->activeSelf(); }

void NotebookUI::Open() {
    if (!book || IsOpen()) return;
    AudioManager::Click();
    // It opens at the customer now at the counter, the one the smith is most likely to look up.
    if (const ShopManager* ledger = ShopManager::instance.get()) {
        const auto cast = Cast();
        const auto here = ledger->GetCurrentCharacter();
        const auto at = std::find(cast.begin(), cast.end(), here);
        if (here && at != cast.end()) page = static_cast<int32_t>(at - cast.begin());
    }
    book->SetActive(true);
    ShowPage();
}

void NotebookUI::Close() {
    if (!IsOpen()) return;
    AudioManager::Click();
    book->SetActive(false);
}

void NotebookUI::Toggle() {
    if (IsOpen()) Close();
    else Open();
}

void NotebookUI::NextPage() {
    const int32_t count = static_cast<int32_t>(Cast().size());
    if (page + 1 >= count) return;
    AudioManager::Click();
    ++page;
    ShowPage();
}

void NotebookUI::PreviousPage() {
    if (page <= 0) return;
    AudioManager::Click();
    --page;
    ShowPage();
}

std::vector<std::shared_ptr<const CharacterData>> NotebookUI::Cast() const {
    std::vector<std::shared_ptr<const CharacterData>> cast;
    const ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) return cast;
    const size_t wanted = static_cast<size_t>(std::max(ledger->queueLength, 0));
    for (size_t i = 0; i < wanted && i < ledger->specialCust.size(); ++i)
        if (ledger->specialCust[i]) cast.push_back(ledger->specialCust[i]);
    return cast;
}

void NotebookUI::ShowPage() {
    const ShopManager* ledger = ShopManager::instance.get();
    const auto cast = Cast();
    if (!ledger || cast.empty()) {
        Log::Warning("NotebookUI: no customers to show");
        return;
    }
    page = std::clamp<int32_t>(page, 0, static_cast<int32_t>(cast.size()) - 1);
    const CharacterData& who = *cast[static_cast<size_t>(page)];
    const Notebook::Page* notes = ledger->notebook.Find(who.name);
    if (portrait) {
        portrait->sprite = who.characterSprite;
        portrait->color = notes ? Color{1, 1, 1, 1} : silhouette;
    }
    if (notes) {
        // It has come in today when the queue has reached it.
        int32_t cameInOn = 0;
        for (size_t i = 0; i < ledger->npcQueue.size() && static_cast<int32_t>(i) <= ledger->npcQueueIndex; ++i)
            if (ledger->npcQueue[i] && ledger->npcQueue[i]->name == who.name) cameInOn = ledger->day;
        Show(nameText, who.name);
        Show(saidText, NotebookText::LastWords(*notes, who, cameInOn));
        Show(kindsText, NotebookText::Kinds(*notes));
        Show(daysText, NotebookText::Days(*notes, who));
    } else {
        Show(nameText, LocalText("notebook.unmet"));
        Show(saidText, LocalText("notebook.unmet.text"));
        Show(kindsText, LocalText("notebook.nokinds"));
        Show(daysText, LocalText("notebook.nodays"));
    }
    Show(pageText, LocalText("notebook.page", {std::to_string(page + 1), std::to_string(cast.size())}));
    if (previousButton) previousButton->SetInteractable(page > 0);
    if (nextButton) nextButton->SetInteractable(page + 1 < static_cast<int32_t>(cast.size()));
}

void NotebookUI::Bind(ClassBinder<NotebookUI>& b) {
    b.Field("book", &NotebookUI::book);
    b.Field("portrait", &NotebookUI::portrait);
    b.Field("nameText", &NotebookUI::nameText);
    b.Field("saidText", &NotebookUI::saidText);
    b.Field("kindsText", &NotebookUI::kindsText);
    b.Field("daysText", &NotebookUI::daysText);
    b.Field("pageText", &NotebookUI::pageText);
    b.Field("previousButton", &NotebookUI::previousButton);
    b.Field("nextButton", &NotebookUI::nextButton);
    b.Field("silhouette", &NotebookUI::silhouette);
    b.State("page", &NotebookUI::page);
    b.Method("Open", &NotebookUI::Open);
    b.Method("Close", &NotebookUI::Close);
    b.Method("Toggle", &NotebookUI::Toggle);
    b.Method("NextPage", &NotebookUI::NextPage);
    b.Method("PreviousPage", &NotebookUI::PreviousPage);
}
