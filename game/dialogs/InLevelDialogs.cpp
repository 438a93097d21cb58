/*
 * Builds the in-level pop-ups from their templates. PauseMenu::Show installs the callback and then
 * fills the view, while the notice has no answer to report.
 */
#include "game/dialogs/InLevelDialogs.h"

#include <string>

#include "engine/graphics/Text.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/widgets/Button.h"

namespace ts {

PauseMenu* PauseMenu::Show(std::string_view contentText, LevelChoice onClick, std::string_view parentTag) {
    auto* dialog = Create<PauseMenu>(kTemplate, parentTag);
    // Create can yield null; onClick is then dropped uncalled.
    if (!dialog) return nullptr;
    dialog->SetCallback(std::move(onClick));
    dialog->InitView(contentText);
    return dialog;
}

void PauseMenu::InitView(std::string_view contentText) {
    PlayOpenSound();
    textView->SetText(std::string(contentText));
}

void LevelHarderDialog::Show(std::string_view parentTag) {
    if (auto* dialog = Create<LevelHarderDialog>(kTemplate, parentTag)) dialog->PlayOpenSound();
}

}  // namespace ts
