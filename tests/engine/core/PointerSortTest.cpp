/*
 * Checks that sorting through untyped pointers puts items in order and leaves equal ones in the
 * order they came. Small cases with written-out results come first, then random lists compared
 * with std::stable_sort. After that, the typed forms are checked: one that sorts a list of
 * pointers, one that moves values into place, and one for plain values. The shared comparison
 * reads its direction through a context pointer, so the same function serves for both ascending
 * and descending order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/PointerSort.h"

namespace {
struct Card {
    int rank;
    char tag;  // tells equal ranks apart, so the order among them can be checked
};

std::string Tags(const std::vector<Card*>& cards) {
    std::string s;
    for (const Card* c : cards) s += c->tag;
    return s;
}

// The context must point to a live bool for the whole sort. Both directions compare strictly, so
// equal ranks give false whichever way they are asked, and their order is left to the sort.
bool ByRank(const void* a, const void* b, const void* context) {
    const bool descending = *static_cast<const bool*>(context);
    const int x = static_cast<const Card*>(a)->rank, y = static_cast<const Card*>(b)->rank;
    return descending ? x > y : x < y;
}

TEST(PointerSort, SharedSortKeepsEqualItemsInTheirOrderAndReadsItsContext) {
    struct Case {
        std::vector<Card> cards;
        bool descending;
        std::string expected;
    };
    // Descending is not ascending read backwards: ranks 2,1,2,1,2 tagged a to e give "bdace"
    // upwards, and downwards "acebd", where the reverse would be "ecadb".
    const std::vector<Case> cases = {
        {{}, false, ""},
        {{{1, 'a'}}, false, "a"},
        {{{3, 'a'}, {1, 'b'}, {2, 'c'}}, false, "bca"},
        {{{3, 'a'}, {1, 'b'}, {2, 'c'}}, true, "acb"},
        {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {2, 'e'}}, false, "bdace"},
        {{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}, {2, 'e'}}, true, "acebd"},
        {{{5, 'a'}, {5, 'b'}, {5, 'c'}, {5, 'd'}}, true, "abcd"},
    };
    for (const Case& c : cases) {
        std::vector<Card> cards = c.cards;
        std::vector<const void*> list;
        for (Card& card : cards) list.push_back(&card);
        StableSortPointers(list, &ByRank, &c.descending);
        std::string tags;
        for (const void* p : list) tags += static_cast<const Card*>(p)->tag;
        EXPECT_EQ(tags, c.expected) << "descending " << c.descending;
    }
}

TEST(PointerSort, SharedSortMatchesTheLibrarysStableSortOnRandomLists) {
    // Lengths on both sides of the insertion pass and of every merge width, with few or many
    // distinct ranks (many equal items) and with sorted, reversed and shuffled starts.
    std::mt19937 random(20261225);
    for (int size : {0, 1, 2, 15, 16, 17, 31, 32, 33, 64, 100, 129, 257, 600}) {
        for (int ranks : {1, 3, 50, 100000}) {
            for (int start = 0; start < 3; ++start) {
                std::vector<Card> cards;
                for (int i = 0; i < size; ++i)
                    cards.push_back({static_cast<int>(random() % ranks), static_cast<char>(i)});
                const auto up = [](const Card& a, const Card& b) { return a.rank < b.rank; };
                if (start == 1) std::sort(cards.begin(), cards.end(), up);
                if (start == 2) std::reverse(cards.begin(), cards.end());
                std::vector<const void*> list;
                // Pointers are taken only once the cards are filled and arranged; growing the
                // vector later could move the cards and leave the pointers dangling.
                for (Card& card : cards) list.push_back(&card);
                std::vector<const void*> expected = list;
                // The direction changes with each start: size 16 with 3 ranks gives 19 for start
                // 0, so descending, then 20 for start 1, so ascending.
                const bool descending = (size + ranks + start) % 2 == 1;
                std::stable_sort(expected.begin(), expected.end(),
                                 [&](const void* a, const void* b) { return ByRank(a, b, &descending); });
                StableSortPointers(list, &ByRank, &descending);
                // This compares the pointers themselves, not the ranks, so two equal cards that
                // changed places are a failure. The tags are not read, so it does not matter that
                // they repeat in the longer lists.
                EXPECT_EQ(list, expected) << "size " << size << ", ranks " << ranks << ", start " << start;
            }
        }
    }
}

TEST(PointerSort, SortByGivesTheStableOrderOfItsComparison) {
    // Long enough that a sort's insertion pass for short runs is not the whole story.
    std::vector<Card> cards;
    // The ranks run 0, 2, 4, 1, 3 and repeat, giving eight cards of each. The tags rise from 'A'
    // to 'h' with the position, so a rising tag means the original order.
    for (int i = 0; i < 40; ++i) cards.push_back({(i * 7) % 5, static_cast<char>('A' + i)});
    std::vector<Card*> list;
    for (Card& card : cards) list.push_back(&card);
    std::vector<Card*> shared = list;
    StableSortBy(list, [](const Card* a, const Card* b) { return a->rank < b->rank; });
    // The shared sort takes a list of const void*, so the pointers are copied into one and cast
    // back afterwards. The cards themselves are not const, which makes the const_cast valid.
    std::vector<const void*> erased(shared.begin(), shared.end());
    const bool descending = false;
    StableSortPointers(erased, &ByRank, &descending);
    for (size_t i = 0; i < erased.size(); ++i) shared[i] = static_cast<Card*>(const_cast<void*>(erased[i]));
    EXPECT_EQ(Tags(list), Tags(shared));
    // Checked apart from the comparison above, which would also pass if both sorts made the same
    // mistake.
    for (size_t i = 1; i < list.size(); ++i) {
        ASSERT_LE(list[i - 1]->rank, list[i]->rank);
        if (list[i - 1]->rank == list[i]->rank) {
            EXPECT_LT(list[i - 1]->tag, list[i]->tag);
        }
    }
}
TEST(PointerSort, ValuesSortedThroughTheirPlacesKeepEqualOnesInOrder) {
    // Texts, so that values are really moved, not copied as bytes; the number decides the order.
    struct Named {
        int key;
        std::string text;
    };
    struct Case {
        std::vector<Named> items;
        std::string expected;
    };
    const std::string longText(40, 'x');  // beyond the short-text buffer
    const std::vector<Case> cases = {
        {{}, ""},
        {{{1, "a"}}, "a"},
        {{{2, "a"}, {1, "b"}}, "ba"},
        {{{2, "a"}, {1, "b"}, {2, "c"}, {0, "d"}, {1, "e"}}, "dbeac"},
        {{{1, "a" + longText}, {0, "b" + longText}, {1, "c" + longText}}, "bac"},
    };
    for (const Case& c : cases) {
        std::vector<Named> items = c.items;
        // The comparison gets the values, not pointers to them, though the sort works through
        // pointers.
        SortThroughPointers(items, [](const Named& a, const Named& b) { return a.key < b.key; });
        std::string firsts;
        for (const Named& n : items) firsts += n.text.front();
        EXPECT_EQ(firsts, c.expected);
        ASSERT_EQ(items.size(), c.items.size());
        // A text left empty by a move has size 0 and fails against 1; a long one must still have
        // all its 41 characters.
        for (const Named& n : items) EXPECT_EQ(n.text.size(), n.text.size() > 1 ? 1 + longText.size() : 1u);
    }
    // The plain-value forms order by the values themselves, as std::sort does.
    std::vector<std::string> names = {"pear", "apple", "fig", "apple"};
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    // The two equal names must both survive the sort.
    SortThroughPointers(names, std::less<>());
    EXPECT_EQ(names, expected);
    // Pairs compare by the first number and then the second, so {2, 0} goes before {2, 1}.
    std::vector<std::pair<size_t, size_t>> pairs = {{2, 1}, {1, 5}, {2, 0}, {1, 5}};
    SortValues(pairs);
    EXPECT_EQ(pairs, (std::vector<std::pair<size_t, size_t>>{{1, 5}, {1, 5}, {2, 0}, {2, 1}}));
}
}  // namespace
