#pragma once
// JSON text as nlohmann's dump() writes it, byte for byte: its indenting, its escapes (control
// characters as \u00xx, UTF-8 kept as it is) and its numbers (doubles in their shortest form
// by the same digit generation, "1.0" for a whole one, "1e+100" past 15 digits, "null" for
// what is not finite). The browser build writes with it and carries no nlohmann serializer.
#include <nlohmann/json.hpp>
#include <string>

// What dump(indent, ' ', false, badText) gives: indent < 0 writes it all on one line.
// Text that is no UTF-8 with Handler::strict stops the program in the browser build, as
// nlohmann's dump does there; the desktop throws nlohmann's exception, as it always did.
std::string JsonText(const nlohmann::json& value, int indent = -1,
                     nlohmann::json::error_handler_t badText = nlohmann::json::error_handler_t::strict);

// Our writer itself (JsonText in the browser build): false only for text that is no UTF-8
// under Handler::strict, where dump() throws.
bool WriteJsonText(const nlohmann::json& value, int indent, nlohmann::json::error_handler_t badText,
                   std::string& out);

// A double as dump() writes it.
void AppendJsonNumber(double value, std::string& out);
