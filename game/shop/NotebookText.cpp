#include "game/shop/NotebookText.h"

#include <algorithm>

#include "engine/core/PointerSort.h"
#include "game/presentation/LocalText.h"

namespace {
// A key of the string tables, or `fallback` when the tables have no text for it.
std::string TextOr(const std::string& key, const std::string& fallback) {
    const std::string text = LocalText(key);
    return text == key || text.empty() ? fallback : text;
}

const char* ReactionKey(Notebook::Reaction r) {
    switch (r) {
        case Notebook::Reaction::Loved: return "notebook.loved";
        case Notebook::Reaction::Took: return "notebook.took";
        case Notebook::Reaction::Refused: return "notebook.refused";
    }
    return "notebook.took";
}

}  // namespace

namespace NotebookText {

std::string KindName(const std::string& id) { return id.empty() ? id : TextOr("item." + id, id); }

std::vector<std::string> Paragraphs(const Notebook::Page* page, const CharacterData& character) {
    if (!page) return UnmetParagraphs();
    std::vector<std::string> out{"<b>" + LocalText("notebook.kinds") + "</b>"};
    for (const Notebook::Kind& k : page->kinds) {
        std::string line = LocalText("notebook.kindline", {KindName(k.kind), LocalText(ReactionKey(k.reaction))});
        if (k.bought > 0)
            line += " · " + LocalText("notebook.bought", {std::to_string(k.bought), std::to_string(k.bestPrice)});
        if (k.tooDearFrom >= 0) line += " · " + LocalText("notebook.toodear", {std::to_string(k.tooDearFrom)});
        out.push_back(line);
    }
    if (page->kinds.empty()) out.push_back(LocalText("notebook.nokinds"));
    out.push_back("<b>" + LocalText("notebook.days") + "</b>");
    std::vector<Notebook::Visit> visits = page->visits;
    // One visit a day (Visited replaces the day's); a save edited to hold two may list them either way.
    SortValues(visits, [](const auto& a, const auto& b) { return a.day < b.day; });
    for (const Notebook::Visit& v : visits) {
        std::string what;
        switch (v.outcome) {
            case VisitOutcome::BoughtLoved:
            case VisitOutcome::BoughtOther:
                what = LocalText("notebook.visit.bought", {KindName(v.kind), std::to_string(v.price)});
                break;
            case VisitOutcome::Nothing: what = LocalText("notebook.visit.nothing"); break;
            case VisitOutcome::SentAway: what = LocalText("notebook.visit.sentaway"); break;
        }
        std::string line = LocalText("notebook.day", {std::to_string(v.day), what});
        const auto* tastes = character.customerData.get();
        const std::vector<std::string>* headlines = tastes ? &tastes->headlines.In(LanguageCode()) : nullptr;
        if (v.story >= 0 && headlines && static_cast<size_t>(v.story) < headlines->size())
            line += "\n<i>" + LocalText("notebook.paper", {(*headlines)[static_cast<size_t>(v.story)]}) + "</i>";
        out.push_back(line);
    }
    if (visits.empty()) out.push_back(LocalText("notebook.nodays"));
    return out;
}

std::vector<std::string> UnmetParagraphs() {
    return {"<b>" + LocalText("notebook.kinds") + "</b>", LocalText("notebook.nokinds"),
            "<b>" + LocalText("notebook.days") + "</b>", LocalText("notebook.nodays")};
}

std::string LastWords(const Notebook::Page& page, const CharacterData& character, int32_t cameInOn) {
    int32_t seen = cameInOn;
    for (const Notebook::Visit& v : page.visits) seen = std::max(seen, v.day);
    Notebook book;
    book.pages.push_back(page);
    if (const Notebook::Visit* before = book.LastVisitBefore(page.character, seen))
        if (std::string line = character.ReturnLine(static_cast<int>(before->outcome), seen, LanguageCode());
            !line.empty())
            return LocalText("notebook.said", {line});
    std::string intro;
    for (const std::string& l : character.introText.In(LanguageCode())) {
        if (!intro.empty()) intro += ' ';
        intro += l;
    }
    return intro.empty() ? std::string() : LocalText("notebook.said", {intro});
}

std::string SeasonLine(const Notebook::Page& page) {
    const Notebook::Kind* best = nullptr;
    for (const Notebook::Kind& k : page.kinds)
        if (k.bought > 0 &&
            (!best || k.bought > best->bought || (k.bought == best->bought && k.bestPrice > best->bestPrice)))
            best = &k;
    if (!best) return LocalText("notebook.season.none", {page.character});
    const std::string noun = best->bought == 1 ? TextOr("notebook.one." + best->kind, KindName(best->kind))
                                               : TextOr("notebook.many." + best->kind, KindName(best->kind));
    return LocalText("notebook.season.line",
                     {page.character, std::to_string(best->bought), noun, std::to_string(best->bestPrice)});
}

}  // namespace NotebookText
