/*
 * Fills two version pop-ups and controls how the update one may close. InitView stores
 * forceUpdate, and both ways out, Close and OnDismiss, test it before they reach BaseDialog.
 * OnConfirm and OnCancel differ only in the result they leave for InvokeCallback.
 */
#include "home/VersionDialogs.h"

#include <utility>

#include "core/AppUtil.h"
#include "core/UserUtils.h"
#include "engine/graphics/Text.h"
#include "engine/scene/GameObject.h"
#include "game/dialogs/LevelText.h"

namespace ts {

UpdateVersionDialog* UpdateVersionDialog::Show(const GameCardDtoBean& data, bool forceUpdate,
                                               std::string_view parentTag) {
    auto* dialog = Create<UpdateVersionDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->InitView(data, forceUpdate);
    return dialog;
}

void UpdateVersionDialog::InitView(const GameCardDtoBean& data, bool force) {
    forceUpdate = force;
    closeOnBackKey = !force;
    versionName->SetText(data.Version);
    apkUrl = data.DownloadLink;
    closeBtn->SetActive(!force);
    PlayOpenSound();
}

void UpdateVersionDialog::UpdateApk() {
    // Without a link the button does nothing; with one, the dialog stays open after the browser is
    // called.
    if (!apkUrl.empty()) AppUtil::OpenUrlWithSystemWebView(apkUrl);
}

void UpdateVersionDialog::OnConfirm() {
    // Set before closing, because InvokeCallback reads it afterwards. In a forced update the value
    // is stored but no close follows.
    result = true;
    Close();
}

void UpdateVersionDialog::OnCancel() {
    result = false;
    Close();
}

void UpdateVersionDialog::Close() {
    if (forceUpdate) return;
    CloseDialog();
}

void UpdateVersionDialog::OnDismiss() {
    // Dismissal is a separate entry that does not pass through Close here, so the forced case has
    // to be stopped in both.
    if (forceUpdate) return;
    BaseDialog::OnDismiss();
}

void UpdateVersionDialog::InvokeCallback() {
    if (onClick) onClick(result);
}

VersionDetectionDialog* VersionDetectionDialog::Show(std::function<void(int)> onClick,
                                                     std::string_view parentTag) {
    auto* dialog = Create<VersionDetectionDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    dialog->onClick = std::move(onClick);
    dialog->PlayOpenSound();
    return dialog;
}

void VersionDetectionDialog::OnEnable() {
    BaseDialog::OnEnable();
    // Written again on each activation; a version name of 1.0.5 is shown as V1.0.5.
    versionNumberText->SetText(leveltext::Format("V{0}", {UserUtils::GetAppVersionName()}));
}

}  // namespace ts
