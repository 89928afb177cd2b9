#pragma once
// Registers the services layer's components (HouseAdvertOverlay). Safe to call twice.
void RegisterServicesClasses();
