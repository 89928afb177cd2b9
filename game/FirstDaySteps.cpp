/*
 * Holds the one signal, made on first use, behind FirstDaySteps::Tell.
 */
#include "game/FirstDaySteps.h"

Signal<FirstDayStep>& FirstDaySteps::done() {
    static Signal<FirstDayStep> signal;
    return signal;
}
