/*
 * Records what each customer did, on pages found by name with a linear search, and turns them into
 * JSON and back. The recording methods reach their entry through PageOf and KindOf, which create
 * what is absent; Told and the lookups create nothing. Writing leaves out values that mean "none"
 * and reading puts the same defaults back, so the two sides have to change together. FromJson is
 * tolerant and drops damaged entries one by one, while the FieldCodec is strict and refuses the
 * whole notebook after one complaint.
 */
#include "game/notebook/Notebook.h"
#include "engine/core/JsonWriter.h"

#include <algorithm>
#include <limits>

namespace {
struct OutcomeName {
    VisitOutcome outcome;
    const char* name;
};
// Used for writing and for reading: if a word is renamed here, visits saved under the old word no
// longer match and FromJson leaves them out.
constexpr OutcomeName kOutcomes[] = {{VisitOutcome::BoughtLoved, "loved"},
                                     {VisitOutcome::BoughtOther, "other"},
                                     {VisitOutcome::Nothing, "nothing"},
                                     {VisitOutcome::SentAway, "sentAway"}};

struct ReactionName {
    Notebook::Reaction reaction;
    const char* name;
};
constexpr ReactionName kReactions[] = {
    {Notebook::Reaction::Loved, "loved"}, {Notebook::Reaction::Took, "took"}, {Notebook::Reaction::Refused, "refused"}};

const char* ReactionText(Notebook::Reaction r) {
    for (const auto& e : kReactions)
        if (e.reaction == r) return e.name;
    return "took";
}

// A whole number from 0 up to the 32-bit limit, as the notebook keeps its counts and prices.
bool Count(const json& v, int32_t& out) {
    // A number written with a fraction part, even 3.0, is held as floating point and refused here.
    // On a refusal `out` keeps the caller's value.
    if (!v.is_number_integer()) return false;
    // Unsigned values are compared before any conversion: 3000000000 is over the limit of
    // 2147483647, and a value beyond the signed 64-bit range would turn negative if it were read
    // as long long.
    if (v.is_number_unsigned()) {
        if (v.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int32_t>::max()))
            return false;
    } else if (v.get<long long>() < -1 || v.get<long long>() > std::numeric_limits<int32_t>::max()) {
        return false;
    }
    out = static_cast<int32_t>(v.get<long long>());
    return true;
}
}  // namespace

const char* VisitOutcomeName(VisitOutcome o) {
    for (const auto& e : kOutcomes)
        if (e.outcome == o) return e.name;
    return "nothing";
}

bool VisitOutcomeNamed(const std::string& name, VisitOutcome& out) {
    for (const auto& e : kOutcomes)
        if (name == e.name) {
            out = e.outcome;
            return true;
        }
    return false;
}

const Notebook::Page* Notebook::Find(const std::string& character) const {
    for (const Page& p : pages)
        if (p.character == character) return &p;
    return nullptr;
}

// Returns the customer's page, adding an empty one at the end for a new name. The reference points
// into the vector, so it must not be held across a call that may add another page.
Notebook::Page& Notebook::PageOf(const std::string& character) {
    for (Page& p : pages)
        if (p.character == character) return p;
    pages.push_back(Page{character, {}, {}});
    return pages.back();
}

// A kind new to the page starts with the reaction Took, so a sale or an offer recorded before a
// Reacted call reads as "took" until that call comes.
Notebook::Kind& Notebook::KindOf(const std::string& character, const std::string& kind) {
    Page& page = PageOf(character);
    for (Kind& k : page.kinds)
        if (k.kind == kind) return k;
    page.kinds.push_back(Kind{kind});
    return page.kinds.back();
}

void Notebook::Reacted(const std::string& character, const std::string& kind, Reaction reaction) {
    KindOf(character, kind).reaction = reaction;
}

void Notebook::Paid(const std::string& character, const std::string& kind, int32_t price) {
    Kind& k = KindOf(character, kind);
    if (k.bought < std::numeric_limits<int32_t>::max()) ++k.bought;
    // A negative price counts as 0, so any sale lifts bestPrice from -1, its mark for never
    // bought. Sales at 40, 55 and 30 give 40, 55 and 55.
    k.bestPrice = std::max(k.bestPrice, std::max(price, 0));
}

void Notebook::FoundTooDear(const std::string& character, const std::string& kind, int32_t offer) {
    Kind& k = KindOf(character, kind);
    // A negative stored value means no offer yet, so the first valid one is taken. Offers of 80,
    // 95 and 60 leave 80, 80 and 60; a negative offer does not alter the value.
    if (offer >= 0 && (k.tooDearFrom < 0 || offer < k.tooDearFrom)) k.tooDearFrom = offer;
}

void Notebook::Visited(const std::string& character, int32_t day, VisitOutcome outcome, const std::string& kind,
                       int32_t price) {
    Page& page = PageOf(character);
    // The new visit carries story -1, so replacing the same day's visit also drops the story told
    // of it. Told therefore has to come after Visited.
    Visit visit{day, outcome, kind, std::max(price, 0), -1};
    for (Visit& v : page.visits)
        if (v.day == day) {
            v = visit;
            return;
        }
    page.visits.push_back(visit);
}

// Searches instead of calling PageOf, so a story for an unknown customer, or for a day without a
// visit, is dropped and no page appears for it.
void Notebook::Told(const std::string& character, int32_t day, int32_t story) {
    for (Page& p : pages)
        if (p.character == character)
            for (Visit& v : p.visits)
                if (v.day == day) v.story = story;
}

const Notebook::Visit* Notebook::LastVisitBefore(const std::string& character, int32_t day) const {
    const Page* page = Find(character);
    if (!page) return nullptr;
    const Visit* last = nullptr;
    // The visits need not be in day order, so the whole list is compared: with visits on days 1, 5
    // and 3 and `day` 5, the answer is day 3. The pointer leads into the page and is good only
    // until its visits change.
    for (const Visit& v : page->visits)
        if (v.day < day && (!last || v.day > last->day)) last = &v;
    return last;
}

json Notebook::ToJson() const {
    // Member by member: an object's members are kept sorted by name, so the text is the same in
    // any order of setting them.
    json out = json::array();
    for (const Page& p : pages) {
        json kinds = json::array();
        for (const Kind& k : p.kinds) {
            json e = json::object();
            e["kind"] = k.kind;
            e["reaction"] = ReactionText(k.reaction);
            e["bought"] = k.bought;
            // An unset value is left out and comes back from the fallback in FromJson: -1 for
            // these two, and for visits 0 for the price and -1 for the story.
            if (k.bestPrice >= 0) e["bestPrice"] = k.bestPrice;
            if (k.tooDearFrom >= 0) e["tooDearFrom"] = k.tooDearFrom;
            kinds.push_back(std::move(e));
        }
        json visits = json::array();
        for (const Visit& v : p.visits) {
            json e = json::object();
            e["day"] = v.day;
            e["outcome"] = VisitOutcomeName(v.outcome);
            if (!v.kind.empty()) e["kind"] = v.kind;
            if (v.price > 0) e["price"] = v.price;
            if (v.story >= 0) e["story"] = v.story;
            visits.push_back(std::move(e));
        }
        json page = json::object();
        page["character"] = p.character;
        page["kinds"] = std::move(kinds);
        page["visits"] = std::move(visits);
        out.push_back(std::move(page));
    }
    return out;
}

namespace {
// One object of a page's list, field by field; the first bad field is reported and the entry left out.
class EntryReader {
public:
    EntryReader(const json& e, std::string where, const std::function<void(const std::string&)>& warn)
        : e_(e), where_(std::move(where)), warn_(warn) {}

    bool ok() const { return ok_; }

    std::string Text(const char* field, bool required) {
        // After a failure the remaining reads return defaults without looking, so an entry gives
        // one warning however many of its fields are bad.
        if (!ok_) return {};
        if (!e_.contains(field)) {
            if (required) Fail(field, "missing");
            return {};
        }
        if (!e_[field].is_string()) {
            Fail(field, "expected a text");
            return {};
        }
        return e_[field].get<std::string>();
    }

    int32_t Number(const char* field, int32_t fallback, bool required = false) {
        if (!ok_) return fallback;
        if (!e_.contains(field)) {
            if (required) Fail(field, "missing");
            return fallback;
        }
        int32_t v = fallback;
        if (!Count(e_[field], v)) Fail(field, "expected a whole number from 0, found " + JsonText(e_[field]));
        return v;
    }

    void Fail(const std::string& field, const std::string& what) {
        ok_ = false;
        warn_(where_ + ", field '" + field + "': " + what + "; left out");
    }

private:
    const json& e_;
    std::string where_;
    const std::function<void(const std::string&)>& warn_;
    bool ok_ = true;
};
}  // namespace

Notebook Notebook::FromJson(const json& j, const std::function<void(const std::string&)>& warn) {
    Notebook book;
    if (!j.is_array()) {
        warn("expected an array of pages; the notebook starts empty");
        return book;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        const json& p = j[i];
        const std::string where = "page " + std::to_string(i);
        if (!p.is_object() || !p.contains("character") || !p["character"].is_string() ||
            p["character"].get<std::string>().empty()) {
            warn(where + ", field 'character': expected the character's name; page left out");
            continue;
        }
        const std::string name = p["character"].get<std::string>();
        // The first page of a name is kept, because Find and PageOf stop at the first match and
        // would never reach a second one.
        if (book.Find(name)) {
            warn(where + ", field 'character': a second page for '" + name + "'; left out");
            continue;
        }
        Page page{name, {}, {}};
        // Each object of the page's list `field`, read by `read` (which may fail it); others are left out.
        const auto entries = [&](const char* field, const char* noun, const auto& read) {
            if (!p.contains(field)) return;
            if (!p[field].is_array()) {
                warn(where + " (" + name + "), field '" + field + "': expected an array; left out");
                return;
            }
            for (size_t k = 0; k < p[field].size(); ++k) {
                const json& e = p[field][k];
                const std::string at = where + " (" + name + "), " + noun + " " + std::to_string(k);
                if (!e.is_object()) warn(at + ": expected an object; left out");
                else read(EntryReader(e, at, warn));
            }
        };
        entries("kinds", "kind", [&](EntryReader r) {
            Kind kind;
            kind.kind = r.Text("kind", true);
            const std::string reaction = r.Text("reaction", true);
            // An entry that has already failed skips the lookup, as its empty text would raise a
            // second warning for the same entry.
            if (r.ok()) {
                const auto* found = std::find_if(std::begin(kReactions), std::end(kReactions),
                                                 [&](const ReactionName& n) { return reaction == n.name; });
                if (found == std::end(kReactions)) r.Fail("reaction", "unknown reaction '" + reaction + "'");
                else kind.reaction = found->reaction;
            }
            kind.bought = std::max(0, r.Number("bought", 0));
            kind.bestPrice = r.Number("bestPrice", -1);
            kind.tooDearFrom = r.Number("tooDearFrom", -1);
            if (r.ok() && kind.kind.empty()) r.Fail("kind", "an empty kind");
            if (r.ok()) page.kinds.push_back(std::move(kind));
        });
        entries("visits", "visit", [&](EntryReader r) {
            Visit visit;
            visit.day = r.Number("day", 0, true);
            const std::string outcome = r.Text("outcome", true);
            if (r.ok() && !VisitOutcomeNamed(outcome, visit.outcome))
                r.Fail("outcome", "unknown outcome '" + outcome + "'");
            visit.kind = r.Text("kind", false);
            visit.price = std::max(0, r.Number("price", 0));
            visit.story = r.Number("story", -1);
            if (r.ok() && visit.day < 1) r.Fail("day", "days count from 1");
            if (r.ok() && visit.story > 1) r.Fail("story", "a story is 0 or 1");
            if (r.ok()) page.visits.push_back(std::move(visit));
        });
        book.pages.push_back(std::move(page));
    }
    return book;
}

std::string FieldCodec<Notebook>::Read(const json& j, Notebook& v, const FieldContext&) {
    std::string first;
    // FromJson goes on after a complaint, so only the first is kept, as the one to return. `v` is
    // assigned only if there was none, so a failed read leaves the old notebook whole.
    Notebook book = Notebook::FromJson(j, [&](const std::string& why) {
        if (first.empty()) first = why;
    });
    if (!first.empty()) return first;
    v = std::move(book);
    return {};
}
