#pragma once
// The smith's notebook on the shop screen: a book with a page per customer of the cast, in the
// order they come. A customer met shows its picture and name, what it last said, the kinds it
// loved, took or refused with the prices, and its visits day by day with what the paper said; one
// not yet met shows as a silhouette. Opened and closed by its control or N, paged by its arrows
// or the arrow keys; it reads the ledger's notebook each time it shows a page.
#include <cstdint>
#include <memory>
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
    Ref<SceneObject> book;  // the open book; hidden while closed
    Ref<Image> portrait;
    Ref<TextLabel> nameText, saidText, kindsText, daysText, pageText;
    Ref<Button> previousButton, nextButton;
    Color silhouette{0.07f, 0.05f, 0.04f, 0.9f};  // the tint that makes a customer not yet met a shadow

    // --- Play state --------------------------------------------------------------------------------
    int32_t page = 0;  // the customer shown, by place in the cast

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
    void ShowPage();

    static void Bind(ClassBinder<NotebookUI>& b);

private:
    void Listen(ShopManager& ledger);
    Subscription ledgerChanges_;
};
