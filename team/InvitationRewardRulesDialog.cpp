/*
 * Opens the rules dialog on a canvas named by tag. Show makes it from its template, fills in the
 * text, plays the sound and returns it, or null when it cannot be made.
 */
#include "team/InvitationRewardRulesDialog.h"

#include <string>

#include "engine/graphics/Text.h"

namespace ts {

InvitationRewardRulesDialog* InvitationRewardRulesDialog::Show(std::string_view contentText,
                                                               std::string_view parentTag) {
    auto* dialog = Create<InvitationRewardRulesDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->contentTextView->SetText(std::string(contentText));
    dialog->PlayOpenSound();
    return dialog;
}

}  // namespace ts
