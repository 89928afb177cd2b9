#pragma once
// Registers the UI classes (RectTransform, Canvas, Image, Button, Slider, InputField, TextLabel).
void RegisterUiClasses();
