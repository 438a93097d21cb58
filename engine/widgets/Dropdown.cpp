/*
 * Keeps a chosen index into options_ and opens a list of rows to change it. Show copies the
 * template, makes one row per option from its item and adds a blocker; a row's toggle calls
 * OnSelectItem, which runs SetValue and then Hide. RefreshShownValue mirrors the index into the
 * caption. list_ doubles as the open flag: Show does nothing while it refers to a live list, and
 * Hide clears it.
 */
#include "engine/widgets/Dropdown.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/ImageAccess.h"
#include "engine/widgets/Instantiate.h"
#include "engine/widgets/TextAccess.h"
#include "engine/widgets/Toggle.h"

namespace ts {

namespace {

// The path of `object` below `root` ("Viewport/Content/Item"), or "" when it is not below it.
std::string RelativePath(const GameObject* root, const GameObject* object) {
    std::string path;
    // Builds from the leaf up: "Item", "Content/Item", "Viewport/Content/Item". Reaching a
    // parentless object first means the root is not above it.
    for (const GameObject* o = object; o && o != root; o = o->parent()) {
        if (!o->parent()) return {};
        path = path.empty() ? o->name() : o->name() + "/" + path;
    }
    return path;
}

// Finds the component in a copied tree that matches one in the source tree, by following the same
// path of names. The root has no path and maps straight to the copy's root, so renaming that root
// does no harm. Returns null when nothing matches.
template <typename T>
T* Counterpart(const GameObject* root, const GameObject* copyRoot, const T* original) {
    if (!original) return nullptr;
    const GameObject* object = original->gameObject();
    GameObject* copy =
        object == root ? const_cast<GameObject*>(copyRoot) : copyRoot->Find(RelativePath(root, object));
    return copy ? copy->GetComponent<T>() : nullptr;
}

}  // namespace

void Dropdown::Awake() {
    Selectable::Awake();
    if (GameObject* t = templateObject.Get()) t->SetActive(false);
    RefreshShownValue();
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    Hide();
    Selectable::OnDisable();
}

// The blocker hangs under the root canvas and would outlive this object; the list is a child of
// it.
void Dropdown::OnDestroy() {
    if (GameObject* b = blocker_.Get()) Destroy(b);
}

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::SetValue(int value) {
    Set(value, true);
}

void Dropdown::SetValueWithoutNotify(int value) {
    Set(value, false);
}

// Compares after clamping: with three options and 2 chosen, SetValue(7) becomes 2 and fires
// nothing. The value and caption are already new when listeners run.
void Dropdown::Set(int value, bool notify) {
    const int clamped = options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
    if (clamped == value_) return;
    value_ = clamped;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

// An index with no option behind it, as with an empty list, blanks the caption. The caption image
// is disabled when the option has no picture.
void Dropdown::RefreshShownValue() {
    const OptionData* shown = value_ >= 0 && value_ < static_cast<int>(options_.size())
                                  ? &options_[static_cast<size_t>(value_)]
                                  : nullptr;
    if (Graphic* t = captionText.Get()) TextAccess::Set(t, shown ? shown->text : std::string());
    if (Graphic* image = captionImage.Get()) {
        const bool has = shown && shown->image.has_value();
        ImageAccess::SetSprite(image, has ? shown->image : std::any());
        if (image->enabled() != has) image->SetEnabled(has);
    }
}

void Dropdown::Show() {
    if (!isActiveAndEnabled() || !IsInteractable() || list_.Get()) return;
    GameObject* templ = templateObject.Get();
    Graphic* templItemText = itemText.Get();
    // The item is the Toggle around itemText or, failing that, one found below the template. It
    // must lie strictly below the template, since rows are added to the item's parent.
    Toggle* itemToggle = templItemText
                             ? templItemText->gameObject()->GetComponentInParent<Toggle>(Inactive::Include)
                             : nullptr;
    if (!itemToggle && templ) itemToggle = templ->GetComponentInChildren<Toggle>(Inactive::Include);
    if (!templ || !itemToggle || !itemToggle->gameObject()->IsChildOf(templ) ||
        itemToggle->gameObject() == templ) {
        Log::Error("Dropdown: the template needs an item with a Toggle below it (" + gameObject()->GetPath() +
                   ")");
        return;
    }

    GameObject* list = Instantiate(*templ, gameObject());
    list->SetName("Dropdown List");
    auto* canvas = list->GetComponent<Canvas>();
    if (!canvas) canvas = list->AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = 30000;
    if (!list->GetComponent<GraphicRaycaster>()) list->AddComponent<GraphicRaycaster>();
    list->SetActive(true);
    list_ = list;

    Toggle* itemCopy = Counterpart(templ, list, itemToggle);
    GameObject* item = itemCopy->gameObject();
    GameObject* contentObject = item->parent();
    // Hidden and moved to place 0 so that the rows follow it; OnSelectItem counts on this order.
    item->SetActive(false);
    item->transform()->SetAsFirstSibling();
    Graphic* textCopy = Counterpart(templ, list, itemText.Get());
    Graphic* imageCopy = Counterpart(templ, list, itemImage.Get());
    const std::string textPath = textCopy ? RelativePath(item, textCopy->gameObject()) : std::string();
    const std::string imagePath = imageCopy ? RelativePath(item, imageCopy->gameObject()) : std::string();

    // Rows go down from the item's place, one item height apart.
    RectTransform* itemRect = item->rectTransform();
    RectTransform* contentRect = contentObject->rectTransform();
    const float itemHeight = itemRect->size().y;
    const Vector2 itemPosition = itemRect->localPosition();
    // The gap above the first row. With the content's top at 0 and a 20-high item centred at y =
    // -15, it is 0 - (-15 + 10) = 5, so three options need 5 + 3 * 20 = 65.
    const float topInset = contentRect->rect().yMax() - (itemPosition.y + itemRect->rect().yMax());
    // Listeners hold a Ref, so a change that arrives after the dropdown is gone finds null and
    // does nothing.
    Ref<Dropdown> self = this;
    Toggle* current = nullptr;
    for (size_t i = 0; i < options_.size(); ++i) {
        GameObject* row = Instantiate(*item, contentObject);
        row->SetName("Item " + std::to_string(i) + ": " + options_[i].text);
        row->SetActive(true);
        row->rectTransform()->SetLocalPosition(itemPosition -
                                               Vector2{0.0f, itemHeight * static_cast<float>(i)});
        row->AddComponent<DropdownItem>()->dropdown = this;
        auto* toggle = row->GetComponent<Toggle>();
        // Set silently and before the listener is added, so building the list does not count as a
        // choice.
        toggle->SetIsOnWithoutNotify(static_cast<int>(i) == value_);
        if (static_cast<int>(i) == value_) current = toggle;
        Ref<Toggle> toggleRef = toggle;
        toggle->onValueChanged.AddListener([self, toggleRef](bool) {
            Dropdown* d = self.Get();
            Toggle* t = toggleRef.Get();
            if (d && t) d->OnSelectItem(t);
        });
        if (GameObject* label = textPath.empty() ? nullptr : row->Find(textPath))
            TextAccess::Set(TextAccess::FindOn(label), options_[i].text);
        if (GameObject* picture = imagePath.empty() ? nullptr : row->Find(imagePath)) {
            if (auto* g = picture->GetComponent<Graphic>()) {
                ImageAccess::SetSprite(g, options_[i].image);
                g->SetEnabled(options_[i].image.has_value());
            }
        }
    }
    // The content grows to hold every item (it is pinned at its top); a list taller than its
    // content shrinks to it.
    contentRect->SetSizeWithCurrentAnchors(Axis::Vertical,
                                           topInset + itemHeight * static_cast<float>(options_.size()));
    RectTransform* listRect = list->rectTransform();
    // A 150-high list around 65 of content has 85 to spare and shrinks to 65; with no spare it
    // keeps its height.
    const float spare = listRect->size().y - contentRect->size().y;
    if (spare > 0.0f) listRect->SetSizeWithCurrentAnchors(Axis::Vertical, listRect->size().y - spare);

    blocker_ = CreateBlocker();
    // With the current row selected, Escape can reach its DropdownItem.
    if (current) current->Select();
}

GameObject* Dropdown::CreateBlocker() {
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (canvas) canvas = canvas->rootCanvas();
    // Without a canvas the list still opens, but has no blocker.
    if (!canvas) return nullptr;
    GameObject* blocker = canvas->gameObject()->AddChild("Blocker");
    RectTransform* rt = blocker->rectTransform();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    auto* c = blocker->AddComponent<Canvas>();
    c->overrideSorting = true;
    c->sortingOrder = 29999;
    blocker->AddComponent<GraphicRaycaster>();
    auto* g = blocker->AddComponent<Graphic>();
    g->color = Color::Clear();
    auto* button = blocker->AddComponent<Button>();
    button->transition = Selectable::Transition::None;
    Ref<Dropdown> self = this;
    button->onClick.AddListener([self] {
        if (Dropdown* d = self.Get()) d->Hide();
    });
    return blocker;
}

// Both refs are cleared before anything is destroyed or selected, so code run from here sees the
// dropdown as closed. Selection comes back only if a list was open and the dropdown is still
// active.
void Dropdown::Hide() {
    GameObject* list = list_.Get();
    GameObject* blocker = blocker_.Get();
    list_ = nullptr;
    blocker_ = nullptr;
    if (blocker) Destroy(blocker);
    if (!list) return;
    Destroy(list);
    if (isActiveAndEnabled()) Select();
}

// Tapping the current row turns it off; SetIsOn(true) turns it on again and fires the row's
// listener, so the nested call chooses and closes, and the outer one finds list_ empty and stops.
void Dropdown::OnSelectItem(Toggle* toggle) {
    if (!toggle->isOn()) toggle->SetIsOn(true);  // a tap on the current item switched it off
    if (!list_.Get()) return;                    // already chosen by the nested change above
    const int place = toggle->gameObject()->GetSiblingIndex();
    // The hidden item holds place 0, so the row of option 2 stands at place 3, and 3 - 1 = 2.
    const int index = place - 1;
    if (index < 0) return;
    SetValue(index);
    Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
    Show();
}

void Dropdown::OnSubmit(BaseEventData&) {
    Show();
}

void Dropdown::OnCancel(BaseEventData&) {
    Hide();
}

}  // namespace ts
