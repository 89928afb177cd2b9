#pragma once
// Commands a developer run takes from outside the frame loop (the browser test sends them from
// the page's console): they reach the data folder and the preferences the way the game does.
//
//   data-write NAME TEXT     writes TEXT to NAME in the data folder
//   data-read NAME           logs "dev: data NAME = TEXT" (or "dev: data NAME missing")
//   preference-set KEY TEXT  sets a text preference and saves the store
//   preference-get KEY       logs "dev: preference KEY = TEXT" (or "... missing")
//   where NAME               logs "dev: NAME at X Y", the centre of the named object on screen
//                            (screen pixels, origin bottom left), or "dev: NAME is not on screen"
//   showing TEXT             logs "dev: showing TEXT" or "dev: not showing TEXT"
//   vibrate MS               asks the haptics service for a buzz of MS milliseconds
//   time-scale               logs "dev: time scale X"
//   sound NAME               plays clip:NAME once; logs "dev: playing NAME through BACK END"
//
// NAME is a plain file name: no folders, nothing outside the data folder.
#include <string>

class DevCommands {
public:
    // Runs one command line; the answer, or the reason it was refused, goes to the log.
    static void Run(const std::string& line);
};
