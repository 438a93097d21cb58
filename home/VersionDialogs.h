#pragma once
// The two version dialogs: the update offer (UpdateVersionDialog, forced or not) and the note
// that the app is up to date (VersionDetectionDialog). See BaseDialog for the pop-up life cycle.
//
// A forced update cannot be closed: its close button is hidden, the back key and its buttons do
// nothing but the update, which opens the download link in the system browser and leaves the
// dialog open, so the player stays on it until the new build is installed.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "records/home.h"
#include "ui/BaseDialog.h"

namespace ts {

class Image;
class Text;

class UpdateVersionDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/UpdateVersionDialog";

    Ref<Text> versionName;  // the new version
    Ref<Text> versionInfo;
    Ref<Image> updateBtn;
    Ref<Text> updateText;
    Ref<GameObject> closeBtn;
    std::function<void(bool result)> onClick;  // after the close animation; the show leaves it unset
    std::string apkUrl;
    bool forceUpdate = false;
    bool result = false;

    // Shows `data.Version` and keeps `data.DownloadLink` for the update button.
    static UpdateVersionDialog* Show(const GameCardDtoBean& data, bool forceUpdate,
                                     std::string_view parentTag);
    void InitView(const GameCardDtoBean& data, bool force);

    void UpdateApk();
    void OnConfirm();
    void OnCancel();
    // Nothing while the update is forced.
    void Close();
    void OnDismiss() override;

    TS_COMPONENT(UpdateVersionDialog, BaseDialog)
    TS_REQUIRED(versionName, updateBtn, updateText, closeBtn)
    TS_FIELDS(versionInfo)
    TS_HANDLERS(UpdateApk, OnConfirm, OnCancel, Close)

protected:
    void InvokeCallback() override;
};

class VersionDetectionDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate = "Prefer/Slot/VersionDetection";

    std::function<void(int)> onClick;  // kept, never called
    Ref<Text> versionNumberText;       // "V" and the app's version

    static VersionDetectionDialog* Show(std::function<void(int)> onClick, std::string_view parentTag);

    void OnEnable() override;

    TS_COMPONENT(VersionDetectionDialog, BaseDialog)
    TS_REQUIRED(versionNumberText)
};

}  // namespace ts
