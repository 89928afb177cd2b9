#pragma once
// Registers the engine core's own component classes (Camera, SpriteRenderer). Safe to call twice.
void RegisterCoreClasses();
