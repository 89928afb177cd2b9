#pragma once
// Registers the render classes (SpriteRenderer).
void RegisterRenderClasses();
