#pragma once
// Dropdown: a Selectable that shows the chosen option (caption text and image) and, when clicked,
// opens a list of all options to choose from.
//
// The list is built from `templateObject`, a hidden child laid out as the list should look:
//
//     Template                 (hidden; usually a ScrollRect with a masked viewport)
//       Viewport/Content
//         Item                 (a Toggle; `itemText` and `itemImage` are graphics inside it)
//
// Opening copies the template into a child named "Dropdown List" that draws above everything
// (a nested canvas sorting at 30000) and fills its Content: the copied item stays there hidden,
// as the first child, and one copy per option follows it ("Item 0: text", ...), stacked
// downwards at the item's height, the current value's toggle on. A full-screen "Blocker" under
// the root canvas (sorting 29999) catches taps outside the list. Choosing an item (its toggle
// changes) sets `value` and closes the list; a tap on the blocker, Escape, disabling or
// destroying the dropdown close it too. An item's index is its place among its siblings minus
// one, as code that listens to the items' toggles expects.

#include <any>
#include <string>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/widgets/Selectable.h"
#include "engine/widgets/UIEvent.h"

namespace ts {

class ComponentRegistry;
void RegisterWidgetComponents(ComponentRegistry& registry);

class Toggle;

class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        std::any image;  // a sprite (see ImageAccess); empty for none
    };

    Ref<GameObject> templateObject;
    Ref<Graphic> captionText;
    Ref<Graphic> captionImage;
    Ref<Graphic> itemText;   // inside the template's item
    Ref<Graphic> itemImage;  // inside the template's item

    UIEvent<int> onValueChanged;

    const std::vector<OptionData>& options() const { return options_; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<OptionData>& options);
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();

    int value() const { return value_; }
    // Clamped into the options; fires onValueChanged when it changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    // Shows the current option in the caption.
    void RefreshShownValue();

    bool IsExpanded() const { return list_.Get() != nullptr; }
    // The open list ("Dropdown List"), or null.
    GameObject* list() const { return list_.Get(); }
    virtual void Show();
    virtual void Hide();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;

protected:
    // An item's toggle changed (see the narrative).
    virtual void OnSelectItem(Toggle* toggle);

private:
    void Set(int value, bool notify);
    friend void RegisterWidgetComponents(ComponentRegistry& registry);
    GameObject* CreateBlocker();

    std::vector<OptionData> options_;
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

// Put on each item of an open list: Escape (the back key) on a selected item closes the list.
class DropdownItem : public Component, public ICancelHandler {
public:
    Ref<Dropdown> dropdown;
    void OnCancel(BaseEventData&) override {
        if (Dropdown* d = dropdown.Get()) d->Hide();
    }
};

}  // namespace ts
