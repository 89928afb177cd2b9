#pragma once
// Registers the engine core's own component classes (Camera). Safe to call twice.
void RegisterCoreClasses();
