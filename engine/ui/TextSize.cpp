/*
 * Keeps one larger-text switch for the whole program; while on, sizes grow by a third, at most 16:
 * 36 shows as 48.
 */
#include "engine/ui/TextSize.h"

#include <algorithm>

namespace {
bool larger_ = false;
}  // namespace

bool TextSize::larger() { return larger_; }
void TextSize::SetLarger(bool on) { larger_ = on; }
float TextSize::StepUp(float size) { return size <= 0 ? size : size + std::min(size / 3.0f, 16.0f); }
float TextSize::Shown(float size) { return larger_ ? StepUp(size) : size; }
