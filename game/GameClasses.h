#pragma once
// Registers every game class and content kind with the engine's registry. Safe to call twice.
void RegisterGameClasses();
