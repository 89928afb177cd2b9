#pragma once
// Registers every engine layer's component classes. Each layer has Register<Layer>Classes() in
// engine/<layer>/<Layer>Classes.h; layers not in this build are skipped.
void RegisterEngineClasses();
