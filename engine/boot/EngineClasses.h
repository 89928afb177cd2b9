#pragma once
// Every engine layer's classes and content kinds, into the class registry and the current engine.
void RegisterEngineClasses();
