/*
 * Keeps a row of dots made from a template and moves one highlight along it. SetData fills points_
 * through AddPoiont; the stepping methods work out a wrapped index and pass it to SetSelectIndex,
 * which redraws the old and the new dot, stores the selection and then calls the listener.
 * lastSelectView remembers the lit dot, so a move touches two pictures instead of the whole row.
 */
#include "home/PointCtrolSc.h"

#include <string>

#include "engine/graphics/Image.h"
#include "engine/widgets/Instantiate.h"

namespace ts {

namespace {

Image* DotImage(GameObject* point) {
    if (!point || point->childCount() == 0) return nullptr;
    return point->GetChild(0)->GetComponent<Image>();
}

}  // namespace

void PointCtrolSc::SetData(int _MaxCount, int /*_SelectIndex*/) {
    for (const Ref<GameObject>& point : points_) {
        if (GameObject* p = point.Get()) {
            p->SetActive(false);  // out of the row's layout at once; gone at the end of the frame
            Destroy(p);
        }
    }
    points_.clear();
    // The old lit dot is on its way to destruction, so the reference is dropped before new dots
    // are made.
    lastSelectView = nullptr;
    for (int i = 0; i < _MaxCount; ++i) AddPoiont(i == SelectIndex);
}

GameObject* PointCtrolSc::AddPoiont(bool SetSelected) {
    GameObject* point = Instantiate(*pointView.Get(), gameObject());
    if (!point) return nullptr;
    // The size is read before push_back, so the first dot gets number 0 and names match indexes.
    point->SetName("Point-" + std::to_string(points_.size()));
    point->SetActive(true);
    points_.push_back(point);
    SetPointSprite(point, SetSelected);
    if (SetSelected) lastSelectView = point;
    return point;
}

void PointCtrolSc::SetPointSprite(GameObject* point, bool selected) const {
    // The control must be active in the hierarchy before dots are made or selected, otherwise they
    // keep the picture they had.
    if (!gameObject()->activeInHierarchy()) return;
    if (Image* image = DotImage(point)) image->SetSprite(selected ? OnSelectSrc : UnSelectSrc);
}

void PointCtrolSc::SetSelectIndex(int index) {
    if (index < 0 || index >= pointCount()) return;
    GameObject* point = points_[static_cast<size_t>(index)].Get();
    if (GameObject* last = lastSelectView.Get(); last && last != point) SetPointSprite(last, false);
    SetPointSprite(point, true);
    lastSelectView = point;
    SelectIndex = index;
    // Runs last, so a listener that reads SelectIndex or lastSelectView sees the new selection.
    if (OnChange) OnChange(*this, index);
}

void PointCtrolSc::PostNext() {
    if (pointCount() == 0) return;
    const int next = SelectIndex + 1;
    // With 3 dots, index 2 gives next = 3, which wraps to 0.
    SetSelectIndex(next >= pointCount() ? 0 : next);
}

void PointCtrolSc::PostPrevious() {
    if (pointCount() == 0) return;
    const int previous = SelectIndex - 1;
    SetSelectIndex(previous < 0 ? pointCount() - 1 : previous);
}

GameObject* PointCtrolSc::PointAt(int index) const {
    if (index < 0 || index >= pointCount()) return nullptr;
    return points_[static_cast<size_t>(index)].Get();
}

bool PointCtrolSc::IsShownSelected(int index) const {
    Image* image = DotImage(PointAt(index));
    // The null test keeps an empty image from matching an unset OnSelectSrc.
    return image && image->sprite && image->sprite == OnSelectSrc;
}

}  // namespace ts
