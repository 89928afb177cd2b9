/*
 * Enters the UI components in the shared ClassRegistry, each under a string spelled like its C++
 * class. Nothing ties the two together at compile time, so renaming a class leaves its registered
 * name unchanged.
 */
#include "engine/ui/UiClasses.h"

#include "engine/core/ClassRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/NumericKeypad.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

void RegisterUiClasses() {
    auto& r = ClassRegistry::Instance();
    r.Register<RectTransform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<Image>("Image");
    r.Register<TextLabel>("TextLabel");
    r.Register<Button>("Button");
    r.Register<Slider>("Slider");
    r.Register<InputField>("InputField");
    r.Register<NumericKeypad>("NumericKeypad");
}
