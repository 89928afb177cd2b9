#pragma once
// The smith's notebook on the shop screen: a book with pages for each customer of the cast, in the
// order they come. A customer's first spread shows its picture and name and what it last said on
// the left; its notes (the kinds it loved, took or refused with the prices, then its visits day by
// day with what the paper said) run on from the right-hand page over as many spreads as they need
// at the size the text is drawn. One not yet met shows as a silhouette. Opened and closed by its
// control or N, paged by its arrows or the arrow keys; it reads the ledger's notebook each time it
// shows a spread, and again when the notebook changes while it is open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ClassBinder.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Subscription.h"
#include "game/content/CharacterData.h"

class Button;
class Image;
class SceneObject;
class ShopManager;
class TextLabel;

class NotebookUI : public Component {
public:
    // --- Set by the scene -------------------------------------------------------------------------
    Ref<SceneObject> book;     // the open book; hidden while closed
    Ref<SceneObject> profile;  // the left page of a customer's first spread: picture, name, words
    Ref<Image> portrait;
    Ref<TextLabel> nameText, saidText;
    Ref<TextLabel> leftText, rightText;  // the notes, on the left page of later spreads and on every right page
    Ref<TextLabel> pageText;
    Ref<Button> previousButton, nextButton;
    Color silhouette{0.07f, 0.05f, 0.04f, 0.9f};  // the tint that makes a customer not yet met a shadow

    // --- Play state --------------------------------------------------------------------------------
    int32_t page = 0;    // the customer shown, by place in the cast
    int32_t spread = 0;  // which of its spreads

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroy() override;

    void Open();
    void Close();
    void Toggle();
    void NextPage();
    void PreviousPage();
    bool IsOpen() const;

    // The customers the book has pages for: the cast of every day.
    std::vector<std::shared_ptr<const CharacterData>> Cast() const;
    // A customer's notes as they fall on its pages: the right page of its first spread, then the
    // left and right pages of each later spread.
    std::vector<std::string> NotesByPage(const CharacterData& who) const;
    int32_t SpreadsOf(const CharacterData& who) const;
    void ShowPage();

    static void Bind(ClassBinder<NotebookUI> b);

private:
    void Listen(ShopManager& ledger);
    Subscription ledgerChanges_;
};
