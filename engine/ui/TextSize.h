#pragma once
// The player's text size: as the scenes give it, or one step larger for every label at once.
// One step is a third larger, at most 16 reference units: a small line grows by what it needs to
// be read, a heading (already large) by less. A label whose box has no room for the whole step
// takes the largest size between its own and the step that fits (TextLabel::layout), so layouts
// keep fitting. Boot sets it back to normal; the game sets it from the player's settings.
class TextSize {
public:
    static bool larger();
    static void SetLarger(bool on);
    // The size a label (or a <size=N> run) of `size` reference units is drawn at.
    static float Shown(float size);
    // One step up from `size`, whatever the setting.
    static float StepUp(float size);
};
