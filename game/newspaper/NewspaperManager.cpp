/*
 * Builds the day's newspaper from the shop ledger, lets the player scroll it, and closes the day.
 * OnFirstFrame fixes the day and the last-day flag, then BuildPage pairs each queued customer with
 * the item sold at the same index and AddSection lays out the result. Every added section also
 * lengthens the scroll range that OnFrame and Scroll work within. OnEndDay resets the records the
 * page was built from, so the page has to be built first.
 */
#include "game/newspaper/NewspaperManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "game/content/CharacterData.h"
#include "game/content/CustomerData.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelChanger.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/LocalText.h"
#include "game/shop/ShopManager.h"

namespace {
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "";
}

// Gives null for an index outside the list, so the caller can tell a missing entry from an empty
// text. The pointer refers into the list and holds only while the list is unchanged.
template <class T>
const T* Entry(const std::vector<T>& list, size_t i) {
    return i < list.size() ? &list[i] : nullptr;
}
}  // namespace

RectTransform* NewspaperManager::Page() const { return RectTransform::Of(gameObject()); }

void NewspaperManager::OnFirstFrame() {
    newsCount = 0;
    const ShopManager* ledger = ShopManager::instance.get();
    LevelChanger* changer = LevelChanger::InScene();
    const int32_t day = ledger ? ledger->day : 1;
    if (changer) changer->daycount = day;  // the changer's count follows the ledger's
    // With Maxdays at 8, day 7 is an ordinary day and day 8 the last. Without a changer no day
    // counts as the last. The flag chooses both the button label here and the scene in EndTheDay.
    lastDay_ = changer && day >= changer->Maxdays;
    if (dateLine) dateLine->SetText(LocalText("news.date", {std::to_string(day)}));
    if (endDayLabel) endDayLabel->SetText(LocalText(lastDay_ ? seasonKey : endDayKey));
    if (ledger) BuildPage();
    else Log::Warning("NewspaperManager: no shop ledger to read the day's sales from");
    ShowQuietDay();
}

void NewspaperManager::ShowQuietDay() {
    // The notice shows exactly while there are no sections. SetActive is called just when the
    // state would change, since AddSection comes through here for each section.
    if (quietDayNotice && quietDayNotice->activeSelf() != (newsCount == 0)) quietDayNotice->SetActive(newsCount == 0);
}

// The ledger is dereferenced without a test, so the caller must know that it exists, as
// OnFirstFrame does.
void NewspaperManager::BuildPage() {
    ShopManager& ledger = *ShopManager::instance;
    const std::string language = LanguageCode();
    for (size_t i = 0; i < ledger.npcQueue.size(); ++i) {
        // One record per customer served; a shorter record ends the page where it ends.
        if (i >= ledger.itemsSold.size()) break;
        const auto& sold = ledger.itemsSold[i];
        const auto& character = ledger.npcQueue[i];
        // A record with a gap is skipped, and the later ones still get their sections.
        if (!sold || !character || !character->customerData) continue;
        const CustomerData& tastes = *character->customerData;
        // Kinds are matched by ID, not by pointer. A sold item without kind data counts as not
        // preferred.
        const bool loved = sold->data && std::any_of(tastes.preferredItems.begin(), tastes.preferredItems.end(),
                                                     [&](const auto& k) { return k && k->ID == sold->data->ID; });
        // The outcome is an index shared by three lists: entry 0 of the pictures, headlines and
        // stories is for a preferred item, entry 1 for any other.
        const size_t outcome = loved ? 0 : 1;
        const auto* picture = Entry(tastes.storyGraphics, outcome);
        const auto* headline = Entry(tastes.headlines.In(language), outcome);
        const auto* story = Entry(tastes.storyText.In(language), outcome);
        // A section can do without a picture but not without its headline and story.
        if (!headline || !story) {
            Log::Error("NewspaperManager: " + character->name + " has no newspaper outcome " + std::to_string(outcome));
            continue;
        }
        AddSection(picture ? *picture : nullptr, *headline, *story);
        // What the paper said goes into the smith's notebook, beside the day's visit.
        ledger.Note([&](Notebook& book) { book.Told(character->name, ledger.day, static_cast<int32_t>(outcome)); });
    }
}

void NewspaperManager::AddSection(std::shared_ptr<const Sprite> picture, const std::string& headline,
                                  const std::string& story) {
    // Both templates are required even for a single section, because the layout alternates between
    // them.
    if (sectionTemplates.size() < 2 || !sectionTemplates[0] || !sectionTemplates[1]) {
        Log::Error("NewspaperManager: the page needs two section templates");
        return;
    }
    // newsCount is still the number of earlier sections here: 0 takes the first template, 1 the
    // second, 2 the first again.
    const SceneObject& templ = *sectionTemplates[static_cast<size_t>(newsCount % 2)];
    SceneObject* section = Engine::Current().Instantiate(templ, &gameObject().transform());
    if (!section) return;
    section->name = "Section " + std::to_string(newsCount + 1);
    // A copy of an inactive template starts inactive too, so it is switched on.
    if (!section->activeSelf()) section->SetActive(true);
    // Sections hang one below another from the top of the page. With a sectionHeight of 500 the
    // first lies at -590 and the second at -1090.
    if (RectTransform* rt = RectTransform::Of(*section))
        rt->anchoredPosition = {0, -static_cast<float>(sectionHeight * (newsCount + 1) + 90)};
    // The order of the template's children is a contract: 0 is the picture, 1 the headline, 2 the
    // story. A missing child or component is passed over.
    const auto& children = section->transform().children();
    auto child = [&](size_t i) -> SceneObject* { return i < children.size() ? &children[i]->gameObject() : nullptr; };
    if (SceneObject* c = child(0))
        if (Image* image = c->GetComponent<Image>()) image->sprite = std::move(picture);
    if (SceneObject* c = child(1))
        if (TextLabel* label = c->GetComponent<TextLabel>()) label->SetText(headline);
    if (SceneObject* c = child(2))
        if (TextLabel* label = c->GetComponent<TextLabel>()) label->SetText(story);
    // The bottom piece moves down by one section height, and yMax below grows by the same amount,
    // so the new section can be scrolled into view.
    if (newsBottom)
        if (RectTransform* rt = RectTransform::Of(*newsBottom))
            rt->anchoredPosition.y -= static_cast<float>(sectionHeight);
    ++newsCount;
    yMax += static_cast<float>(sectionHeight);
    ShowQuietDay();
}

void NewspaperManager::OnFrame() {
    if (Input::touchCount() > 0) Log::Info(std::string("Touch Phase: ") + PhaseName(Input::GetTouch(0).phase));

    // The test section goes through the same path as real news, so it also counts in newsCount and
    // lengthens the page.
    if (Application::developerMode() && Input::GetKeyDown(Key::Space)) {
        AddSection(newsImages.empty() ? nullptr : newsImages.front(), "Test Headline",
                   "Some more random text for testing the details section of the newspaper");
    }

    // Paused, the page stays where it is under the menu.
    if (Time::timeScale() <= 0) return;
    // Just a single finger scrolls; with two or more on the screen the page stays put.
    if (Input::touchCount() == 1) {
        const Touch t = Input::GetTouch(0);
        Log::Info(std::to_string(t.deltaPosition.y));
        if (t.phase == TouchPhase::Moved) {
            if (AudioManager::instance) AudioManager::instance->PlaySFX("Newspaper", false);
            // The finger's movement in layout units, so the page moves alike on every screen.
            const float moved = t.deltaPosition.y / std::max(Screen::ReferenceScale(), 1e-6f);
            // A finger movement of 30 at a reference scale of 1.5 is 20 layout units, and a
            // scrollSensitivity of 2 makes that Scroll(-40). The lower bound on the scale keeps
            // the division above from dividing by zero.
            const float d = moved * static_cast<float>(scrollSensitivity);
            if (d != 0) Scroll(-d);
        }
    }
    // A reading of -1 with a wheelStep of 60 becomes Scroll(60), the same step as the down arrow.
    const float wheel = Input::mouseScrollDelta().y;
    if (wheel != 0) Scroll(-wheel * wheelStep);  // the wheel turned away brings the top back
    // The arrow keys read on as the wheel does (unless the UI's focus moved with them).
    if (Input::GetKeyDown(Key::DownArrow)) Scroll(wheelStep);
    if (Input::GetKeyDown(Key::UpArrow)) Scroll(-wheelStep);
}

void NewspaperManager::Scroll(float by) {
    RectTransform* page = Page();
    if (!page) return;
    // The result is held within the range: at 980 with a yMax of 1000, a step of 60 stops at 1000.
    // std::clamp needs its upper bound to be no less than the lower, which the inner max ensures.
    // The horizontal position is set to 0 each time.
    page->anchoredPosition = {0, std::clamp(page->anchoredPosition.y + by, yMin, std::max(yMin, yMax))};
}

void NewspaperManager::OnEndDay() {
    ShopManager* ledger = ShopManager::instance.get();
    if (!ledger) {
        Log::Error("NewspaperManager: no shop ledger to end the day in");
        return;
    }
    // Once a page: a second press must not skip a day.
    if (dayEnded_) return;
    dayEnded_ = true;
    // The queue is reset before BasicQueue is called, and the day is advanced before the save
    // below, so the save is taken after the whole change.
    ledger->ResetQueue();
    ledger->ResetRecords();
    ledger->BasicQueue();
    const LevelChanger* changer = LevelChanger::InScene();
    // Without a changer in the scene, 8 is passed as the limit.
    ledger->AdvanceDay(changer ? changer->Maxdays : 8);
    // The next day is set: a game continued from here opens the shop on it.
    if (GameManager* manager = GameManager::Instance.get()) manager->SaveAtDayEnd();
}

void NewspaperManager::EndTheDay() {
    // OnEndDay has the same test but returns nothing, so it is repeated here to keep a second
    // press from starting another scene change.
    if (dayEnded_) return;
    OnEndDay();
    // lastDay_ was set at the first frame, so the day just advanced in OnEndDay does not affect
    // which scene follows.
    const std::string& next = lastDay_ ? seasonScene : shopScene;
    LevelChanger::FadeOrLoad(next);
}

void NewspaperManager::Bind(ClassBinder<NewspaperManager> b) {
    b.Field("newsBottom", &NewspaperManager::newsBottom);
    b.Field("sectionTemplates", &NewspaperManager::sectionTemplates);
    b.Field("newsImages", &NewspaperManager::newsImages);
    b.Field("dateLine", &NewspaperManager::dateLine);
    b.Field("endDayLabel", &NewspaperManager::endDayLabel);
    b.Field("quietDayNotice", &NewspaperManager::quietDayNotice);
    b.Field("endDayKey", &NewspaperManager::endDayKey);
    b.Field("seasonKey", &NewspaperManager::seasonKey);
    b.Field("shopScene", &NewspaperManager::shopScene);
    b.Field("seasonScene", &NewspaperManager::seasonScene);
    b.Field("wheelStep", &NewspaperManager::wheelStep);
    b.State("newsCount", &NewspaperManager::newsCount);
    b.State("yMax", &NewspaperManager::yMax);
    b.Method("OnEndDay", &NewspaperManager::OnEndDay);
    b.Method("EndTheDay", &NewspaperManager::EndTheDay);
}
