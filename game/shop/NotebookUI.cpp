#include "game/shop/NotebookUI.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextSize.h"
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
    spread = 0;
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
    const auto cast = Cast();
    if (cast.empty() || page >= static_cast<int32_t>(cast.size())) return;
    if (spread + 1 < SpreadsOf(*cast[static_cast<size_t>(page)])) {
        ++spread;
    } else if (page + 1 < static_cast<int32_t>(cast.size())) {
        ++page;
        spread = 0;
    } else {
        return;
    }
    AudioManager::Click();
    ShowPage();
}

void NotebookUI::PreviousPage() {
    const auto cast = Cast();
    if (spread > 0) {
        --spread;
    } else if (page > 0 && page <= static_cast<int32_t>(cast.size())) {
        --page;
        spread = SpreadsOf(*cast[static_cast<size_t>(page)]) - 1;
    } else {
        return;
    }
    AudioManager::Click();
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

std::vector<std::string> NotebookUI::NotesByPage(const CharacterData& who) const {
    const ShopManager* ledger = ShopManager::instance.get();
    const auto paragraphs = NotebookText::Paragraphs(ledger ? ledger->notebook.Find(who.name) : nullptr, who);
    // Both note pages are alike; the right one measures. A paragraph goes on while the page holds
    // it; one too long for a page of its own stands there alone.
    TextLabel* measure = rightText.get();
    std::vector<std::string> pages(1);
    for (const std::string& p : paragraphs) {
        std::string& current = pages.back();
        // A heading stands a line apart from what goes before it.
        const std::string longer = current.empty() ? p : current + (p.rfind("<b>", 0) == 0 ? "\n\n" : "\n") + p;
        bool fits = true;
        if (measure) {
            measure->SetText(longer);
            // With larger text a page that holds the notes only at the smaller size holds less.
            fits = measure->layout().fits && measure->shownFontSize() >= TextSize::Shown(measure->fontSize) - 0.01f;
        }
        if (fits || current.empty()) current = longer;
        else pages.push_back(p);
    }
    return pages;
}

int32_t NotebookUI::SpreadsOf(const CharacterData& who) const {
    // The first spread holds one page of notes, each later one two.
    const int32_t pages = static_cast<int32_t>(NotesByPage(who).size());
    return 1 + pages / 2;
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
    const std::vector<std::string> notes = NotesByPage(who);
    const int32_t spreads = 1 + static_cast<int32_t>(notes.size()) / 2;
    spread = std::clamp<int32_t>(spread, 0, spreads - 1);
    const auto noteOn = [&](size_t i) { return i < notes.size() ? notes[i] : std::string(); };

    const Notebook::Page* met = ledger->notebook.Find(who.name);
    const bool first = spread == 0;
    if (profile && profile->activeSelf() != first) profile->SetActive(first);
    if (leftText && leftText->gameObject().activeSelf() == first) leftText->gameObject().SetActive(!first);
    if (portrait) {
        portrait->sprite = who.characterSprite;
        portrait->color = met ? Color{1, 1, 1, 1} : silhouette;
    }
    if (met) {
        // It has come in today when the queue has reached it.
        int32_t cameInOn = 0;
        for (size_t i = 0; i < ledger->npcQueue.size() && static_cast<int32_t>(i) <= ledger->npcQueueIndex; ++i)
            if (ledger->npcQueue[i] && ledger->npcQueue[i]->name == who.name) cameInOn = ledger->day;
        Show(nameText, who.name);
        Show(saidText, NotebookText::LastWords(*met, who, cameInOn));
    } else {
        Show(nameText, LocalText("notebook.unmet"));
        Show(saidText, LocalText("notebook.unmet.text"));
    }
    Show(leftText, first ? std::string() : noteOn(static_cast<size_t>(2 * spread - 1)));

    // Spreads counted through the whole book.
    int32_t before = 0, total = 0;
    for (size_t i = 0; i < cast.size(); ++i) {
        const int32_t n = static_cast<int32_t>(i) == page ? spreads : SpreadsOf(*cast[i]);
        if (static_cast<int32_t>(i) < page) before += n;
        total += n;
    }
    Show(rightText, noteOn(first ? 0 : static_cast<size_t>(2 * spread)));  // measuring the others wrote on it
    Show(pageText, LocalText("notebook.page", {std::to_string(before + spread + 1), std::to_string(total)}));
    if (previousButton) previousButton->SetInteractable(page > 0 || spread > 0);
    if (nextButton) nextButton->SetInteractable(before + spread + 1 < total);
}

void NotebookUI::Bind(ClassBinder<NotebookUI> b) {
    b.Field("book", &NotebookUI::book);
    b.Field("profile", &NotebookUI::profile);
    b.Field("portrait", &NotebookUI::portrait);
    b.Field("nameText", &NotebookUI::nameText);
    b.Field("saidText", &NotebookUI::saidText);
    b.Field("leftText", &NotebookUI::leftText);
    b.Field("rightText", &NotebookUI::rightText);
    b.Field("pageText", &NotebookUI::pageText);
    b.Field("previousButton", &NotebookUI::previousButton);
    b.Field("nextButton", &NotebookUI::nextButton);
    b.Field("silhouette", &NotebookUI::silhouette);
    b.State("page", &NotebookUI::page);
    b.State("spread", &NotebookUI::spread);
    b.Method("Open", &NotebookUI::Open);
    b.Method("Close", &NotebookUI::Close);
    b.Method("Toggle", &NotebookUI::Toggle);
    b.Method("NextPage", &NotebookUI::NextPage);
    b.Method("PreviousPage", &NotebookUI::PreviousPage);
}
