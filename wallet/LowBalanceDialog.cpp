/*
 * Shows the low-balance dialog and ties its check box to a saved setting of the opposite sense: a
 * ticked box is saved as false.
 */
#include "wallet/LowBalanceDialog.h"

#include <utility>

#include "core/UserUtils.h"
#include "engine/widgets/Toggle.h"

namespace ts {

LowBalanceDialog* LowBalanceDialog::Show(std::function<void(bool)> onClick, std::string_view parentTag) {
    auto* dialog = Create<LowBalanceDialog>(kTemplate, parentTag);
    // Without a dialog, onClick is dropped uncalled and the caller gets nullptr.
    if (!dialog) return nullptr;
    dialog->onClick = std::move(onClick);
    dialog->PlayOpenSound();
    return dialog;
}

void LowBalanceDialog::Start() {
    checkBox->SetIsOnWithoutNotify(!UserUtils::GetLowBalanceTipsShow());
    checkBox->onValueChanged.AddListener([](bool ticked) { UserUtils::SaveLowBalanceTipsShow(!ticked); },
                                         this);
}

void LowBalanceDialog::OnCancel() {
    result = false;
    CloseDialog();
}

void LowBalanceDialog::OnConfirm() {
    result = true;
    CloseDialog();
}

}  // namespace ts
