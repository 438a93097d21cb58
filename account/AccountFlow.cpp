#include "account/AccountFlow.h"

#include "core/UserUtils.h"
#include "engine/core/Engine.h"
#include "ui/SingleTextDialog.h"
#include "ui/Toast.h"

namespace ts {

void ShowFormMessage(std::string_view text) {
    SingleTextDialog::ShowText(text, "DialogCanvas");
}

void FinishLogin(Engine& engine, const LoginResultBean& login, std::string toast, float seconds) {
    UserUtils::SaveLoginInfo(login);
    if (const auto* changer = engine.services().Find<SceneChanger>(); changer && changer->load) {
        changer->load(kMainSceneName);
    } else {
        engine.LoadScene(std::string(kMainSceneName));
    }
    if (toast.empty()) return;
    // The scene changes at the end of this frame; the toast belongs on the new scene's host.
    engine.PostToMainThread([toast = std::move(toast), seconds] {
        if (seconds > 0) {
            Toast::Show(toast, seconds, "DialogCanvas");
        } else {
            Toast::Show(toast, "DialogCanvas");
        }
    });
}

}  // namespace ts
