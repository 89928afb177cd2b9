#pragma once
// The smith's notebook: one page per customer met, filled in as they react and never before.
// A page holds each item kind the customer was shown (loved, took or refused; how many it bought,
// the best price it paid, the lowest offer it found too dear) and its visits day by day (what a
// visit came to, and which of its stories the evening paper told). Plain data, kept by the ledger
// and written into the save file; characters are named as the save names them, kinds by their ID.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FieldCodec.h"

// How a customer's visit ended.
enum class VisitOutcome { BoughtLoved, BoughtOther, Nothing, SentAway };

// The save file's words for the outcomes ("loved", "other", "nothing", "sentAway").
const char* VisitOutcomeName(VisitOutcome o);
bool VisitOutcomeNamed(const std::string& name, VisitOutcome& out);

class Notebook {
public:
    enum class Reaction { Loved, Took, Refused };

    struct Kind {
        std::string kind;  // the item kind's ID
        Reaction reaction = Reaction::Took;
        int32_t bought = 0;
        int32_t bestPrice = -1;    // the highest price paid; -1: never bought
        int32_t tooDearFrom = -1;  // the lowest offer found too expensive; -1: none
    };

    struct Visit {
        int32_t day = 0;
        VisitOutcome outcome = VisitOutcome::Nothing;
        std::string kind;    // what it bought, if it did
        int32_t price = 0;   // what it paid
        int32_t story = -1;  // the paper's story told of it that evening (0 or 1); -1: none
    };

    struct Page {
        std::string character;  // the character's name
        std::vector<Kind> kinds;
        std::vector<Visit> visits;
    };

    std::vector<Page> pages;  // in the order the customers were met

    const Page* Find(const std::string& character) const;
    bool Met(const std::string& character) const { return Find(character) != nullptr; }

    // The customer came to the counter: its page opens, empty.
    void Meet(const std::string& character) { PageOf(character); }
    // A reaction to a kind handed over; a later reaction to the same kind replaces it.
    void Reacted(const std::string& character, const std::string& kind, Reaction reaction);
    void Paid(const std::string& character, const std::string& kind, int32_t price);
    void FoundTooDear(const std::string& character, const std::string& kind, int32_t offer);
    // The end of a visit on `day`; one visit a day, a later one that day replaces it.
    void Visited(const std::string& character, int32_t day, VisitOutcome outcome, const std::string& kind,
                 int32_t price);
    // The evening paper's story of a visit.
    void Told(const std::string& character, int32_t day, int32_t story);
    // The last visit before `day`, or nothing.
    const Visit* LastVisitBefore(const std::string& character, int32_t day) const;
    void Clear() { pages.clear(); }

    // The save file's form: an array of pages.
    nlohmann::json ToJson() const;
    // Reads what the save file holds; a damaged part is reported through `warn` (with the place
    // inside the member) and left out, the rest is kept.
    static Notebook FromJson(const nlohmann::json& j, const std::function<void(const std::string&)>& warn);

private:
    Page& PageOf(const std::string& character);
    Kind& KindOf(const std::string& character, const std::string& kind);
};

// The ledger's notebook in state dumps, as the save file has it.
template <>
struct FieldCodec<Notebook> {
    static std::string Read(const json& j, Notebook& v, const FieldContext&);
    static json Write(const Notebook& v) { return v.ToJson(); }
    static void Remap(Notebook&, const RemapTable&) {}
};
