#pragma once
// One language's texts: a JSON object of key -> text.
#include <string>
#include <unordered_map>

class StringTable {
public:
    // "" when fine; else the problem naming `name` (and the key). Keys with a value that is not
    // a text are skipped with a warning; the rest of the table still loads.
    std::string Parse(const std::string& text, const std::string& name);
    std::string Load(const std::string& file);
    const std::string* Find(const std::string& key) const;
    size_t size() const { return texts_.size(); }

private:
    std::unordered_map<std::string, std::string> texts_;
};
