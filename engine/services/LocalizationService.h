#pragma once
// Texts in the player's language. Initialise first (it completes in a later frame), then look
// keys up; a key missing in the selected language falls back to the first language, then to the
// key itself.
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct Language {
    std::string code;  // "de"
    std::string name;  // "Deutsch"
};

class LocalizationService {
public:
    virtual ~LocalizationService() = default;
    virtual void Initialize() = 0;  // asynchronous; again after it completed: nothing
    virtual bool initialized() const = 0;
    virtual const std::vector<Language>& languages() const = 0;
    virtual int selectedIndex() const = 0;
    virtual void Select(int index) = 0;                // out of range: a warning, no change
    virtual bool Select(const std::string& code) = 0;  // false (and a warning) when unknown
    virtual std::string Get(const std::string& key) = 0;
    // Goes up by one whenever the selected language changes, so texts know to refresh.
    virtual int revision() const = 0;
    // Moves asynchronous work on; Services::Tick calls it at the start of each frame.
    virtual void Tick(long long /*frame*/) {}

    // Told whenever what Get returns may have changed (the texts finished loading, another
    // language was selected), so texts on screen refresh without asking every frame.
    int AddChangeListener(std::function<void()> fn) {
        listeners_.emplace_back(++lastListener_, std::move(fn));
        return lastListener_;
    }
    void RemoveChangeListener(int id) {
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }

protected:
    void RaiseChanged() {
        // A copy: a listener may add or remove listeners.
        const auto now = listeners_;
        for (const auto& l : now) l.second();
    }

private:
    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int lastListener_ = 0;
};
