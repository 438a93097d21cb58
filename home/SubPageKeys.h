#pragma once
// The back key (Escape) on a home sub-page: it closes the page as its back button does, unless a
// dialog is open over it (the key closes that dialog instead).

namespace ts {

class Component;

// Whether the back key went down this frame and belongs to the sub-page of `page`.
bool BackKeyForSubPage(const Component& page);

}  // namespace ts
