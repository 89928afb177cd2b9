#pragma once
// The first-run popup's goal for the day, in two lines: how many customers come today, and
// what to do for them. The text keys take the count as {0}.
#include <string>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"

class TextLabel;

class DayGoalText : public Component {
public:
    std::string firstLineKey = "popup.goal1";
    std::string secondLineKey = "popup.goal2";

    void OnEnable() override;
    void OnFrame() override;

    static void Bind(ClassBinder<DayGoalText> b);

private:
    void Refresh();
    int shownRevision_ = -1;
    int shownCount_ = -1;
};
