#pragma once
// The evening paper: a front page with one section (picture, headline, story) for every
// customer of the day who bought something, told from that customer's outcomes: 0 when the
// item was of a kind it loves, 1 otherwise. The page scrolls under one finger (or the mouse
// wheel). Its control ends the day: the ledger starts the next day's queue and the shop opens,
// or, after the last day, the season's summary follows.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Sprite.h"

class RectTransform;
class SceneObject;
class TextLabel;

class NewspaperManager : public Component {
public:
    // --- Set by the scene -----------------------------------------------------------------------
    Ref<SceneObject> newsBottom;                            // closes the page; moves down with each section
    std::vector<Ref<SceneObject>> sectionTemplates;         // two layouts, used in turn
    std::vector<std::shared_ptr<const Sprite>> newsImages;  // entry 0: the test section's picture
    Ref<TextLabel> dateLine;                                // "Day 3"
    Ref<TextLabel> endDayLabel;                             // the label of the control that ends the day
    Ref<SceneObject> quietDayNotice;                        // shown only while the page has no section
    std::string endDayKey = "news.endday";                  // string-table keys of that control's two labels
    std::string seasonKey = "news.season";
    std::string shopScene = "ShopScene";
    std::string seasonScene = "SeasonSummary";
    float wheelStep = 120;  // layout units per wheel notch

    // --- Fixed values and play state ------------------------------------------------------------
    int32_t scrollSensitivity = -20;
    int32_t newsCount = 0;
    int32_t sectionHeight = 530;
    float yMin = 120;
    float yMax = 520;

    void OnFirstFrame() override;
    void OnFrame() override;

    // The ledger's end of the day: the next day's queue, and the next day (or the season's end).
    void OnEndDay();
    // The page's control: ends the day once and leaves for the shop or the season's summary.
    void EndTheDay();
    void AddSection(std::shared_ptr<const Sprite> picture, const std::string& headline, const std::string& story);
    bool lastDay() const { return lastDay_; }
    bool dayEnded() const { return dayEnded_; }

    static void Bind(ClassBinder<NewspaperManager> b);

private:
    void BuildPage();
    void ShowQuietDay();
    void Scroll(float by);
    RectTransform* Page() const;
    bool dayEnded_ = false;
    bool lastDay_ = false;
};
