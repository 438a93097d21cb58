/*
 * Builds the social sign-in strip. CreateOtherLoginBtns walks the host's platforms, picks a tap
 * action by lower-cased name and has CreateButton clone the template, which UpdateInfo then fills
 * and paints. The tap actions keep the raw host pointer, so the host must outlive the buttons.
 */
#include "account/OtherLoginButton.h"

#include <algorithm>
#include <cctype>

#include "account/LoginSceneHost.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Button.h"

namespace ts {

Button* OtherLoginButton::CreateButton(SpritePtr sprite, std::string title, GameObject& parent,
                                       std::function<void()> call) {
    GameObject* root = Resources::Instantiate(kTemplate, &parent);
    if (!root) return nullptr;
    root->transform()->SetLocalScale(1.0f);
    root->transform()->SetLocalPosition({0, 0});
    root->SetActive(true);
    auto* button = root->GetComponent<OtherLoginButton>();
    // Without this component the clone cannot be filled, so it is destroyed rather than left in
    // the list.
    if (!button) {
        Destroy(root);
        return nullptr;
    }
    button->UpdateInfo(std::move(sprite), std::move(title), 0);
    GameObject* panel = button->buttonPanel.Get();
    auto* clickable = panel->GetComponent<Button>();
    if (!clickable) clickable = panel->AddComponent<Button>();
    // Listeners the panel's button already had are dropped, so a tap runs just `call`.
    clickable->onClick.RemoveAllListeners();
    clickable->onClick.AddListener(std::move(call));
    return clickable;
}

void OtherLoginButton::UpdateInfo(SpritePtr newSrc, std::string newText, int newType) {
    src = std::move(newSrc);
    text = std::move(newText);
    type = newType;
    Show();
}

void OtherLoginButton::Start() {
    Show();
}

void OtherLoginButton::Show() {
    imageView->SetSprite(src);
    textView->SetText(text);
}

void CreateOtherLoginBtns(LoginSceneHost* host, GameObject* panel, GameObject* list) {
    if (!panel || !list) return;
    // Clearing first keeps a second call from doubling the buttons, and it happens even without a
    // host.
    for (const auto& child : list->children()) Destroy(child.get());
    const std::vector<SocialPlatformListBean>* platforms = host ? host->GetOtherLoginTypeList() : nullptr;
    int open = 0;
    if (platforms) {
        for (const SocialPlatformListBean& platform : *platforms) {
            if (!platform.thisBtnIsOpen()) continue;
            ++open;
            std::string name = platform.PlatformName;
            // "Google" and "GOOGLE" both become "google", which picks the action and the icon
            // file, while the title keeps its own spelling. The unsigned char parameter matters
            // because tolower is undefined for negative values.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            std::function<void()> call;
            if (name == "facebook") {
                call = [host] { host->CallFacebookLogin(); };
            } else if (name == "google") {
                call = [host] { host->CallGoogleLogin(); };
            } else if (name == "apple") {
                call = [] {};
            } else {
                continue;
            }
            SpritePtr icon = TextureCache::Shared().LoadSprite("Image/图标/2022-11-19/" + name);
            OtherLoginButton::CreateButton(std::move(icon), platform.PlatformName, *list, std::move(call));
        }
    }
    // Without a host or a list the count stays 0, which hides the panel.
    panel->SetActive(open > 0);
}

}  // namespace ts
