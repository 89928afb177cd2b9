#pragma once
// Registers the animation layer: the Animator component and the "animator" content kind
// (controllers under assets/animations/). Safe to call twice.
void RegisterAnimClasses();
