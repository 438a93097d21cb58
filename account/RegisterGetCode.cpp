/*
 * Downloads the picture code under a single handle: while GetTask is set, no second request
 * starts. Both the answer and OnDisable clear the handle, which lets the next showing or refresh
 * fetch again.
 */
#include "account/RegisterGetCode.h"

#include <span>

#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "net/ApiCalls.h"
#include "ui/LoadImageHelper.h"

namespace ts {

void RegisterGetCode::Awake() {
    if (!gameObject()->GetComponent<LoadImageHelper>()) gameObject()->AddComponent<LoadImageHelper>();
}

void RegisterGetCode::OnEnable() {
    GetNewImageCode();
}

void RegisterGetCode::OnDisable() {
    Api::StopPost(GetTask);
    GetTask = {};
}

void RegisterGetCode::RefreshCodeImg() {
    // A request begun while hidden would start after OnDisable had done its stopping.
    if (!gameObject()->activeInHierarchy()) return;
    imageCode->SetSprite(nullptr);
    GetNewImageCode();
}

void RegisterGetCode::GetNewImageCode() {
    // A refresh during a download starts nothing new; the answer under way fills the blanked
    // picture.
    if (GetTask) return;
    // The signature is Base64, which a query carries as it is.
    const std::string url = Api::GetTextureVerfCode() +
                            "?Authorization=" + HttpRestful::Authorization(std::nullopt) +
                            "&imei=" + UserUtils::GetIMEI();
    Ref<RegisterGetCode> self = this;
    GetTask = Api::GetTexture(url, [self](bool isOk, std::optional<TextureBytes> bytes) {
        RegisterGetCode* code = self.Get();
        if (!code) return;
        // Cleared before the checks below, so a failed or unreadable picture does not block the
        // next fetch.
        code->GetTask = {};
        if (!code->gameObject()->activeInHierarchy() || !isOk || !bytes) return;
        auto texture = Texture::LoadBytes(std::span<const uint8_t>(bytes->bytes), "picture code");
        if (!texture) {
            Log::Warning("the picture code could not be read: " + texture.error());
            return;
        }
        code->imageCode->SetSprite(LoadImageHelper::TextureToSprite(*texture));
    });
}

}  // namespace ts
