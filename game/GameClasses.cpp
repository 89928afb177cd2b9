#include "game/GameClasses.h"

void RegisterGameClasses() {}
