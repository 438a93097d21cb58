/*
 * Fills a sample screen with a ranking list, a picture grid, a country dropdown, sounds and a
 * progress label. GalleryScript does the wiring in Awake: it loads the templates, lets the list
 * create cells on demand and hands each GalleryRow its place, name and amount. Start may then open
 * the dropdown, which relies on the options Awake has set. GalleryStar stands apart and only
 * builds its own mesh. The registration function at the end enters these component types in the
 * registry.
 */
#include "app/GalleryComponents.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <numbers>

#include "engine/Log.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SpriteLoader.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/LoopListView.h"
#include "engine/widgets/Toggle.h"
#include "engine/widgets/WidgetRegistration.h"

namespace ts {
namespace {

// Stripe 0 starts at x = 0 when `vertical` is set and at y = 0 otherwise. At least one stripe is
// needed, because MakeFlag indexes the list for every pixel.
struct Country {
    const char* name;
    std::vector<Color> stripes;
    bool vertical;
};

// A small flag of equal stripes with rounded corners, as the server's flag pictures look.
SpritePtr MakeFlag(const std::vector<Color>& stripes, bool vertical) {
    constexpr int kWidth = 96, kHeight = 64;
    constexpr float kRadius = 10;
    const int n = static_cast<int>(stripes.size());
    auto paint = [&](int x, int y) {
        // Integer division gives equal bands and never reaches n: with three vertical stripes x =
        // 31 gives 0, x = 32 gives 1 and x = 95 gives 285 / 96 = 2.
        const int band = vertical ? x * n / kWidth : y * n / kHeight;
        const Color c = stripes[static_cast<size_t>(band)];
        // Clamping to the rectangle inset by the radius measures distance from the corner circles'
        // centres, so only the corners turn transparent, with a one pixel fade.
        const float cx = std::clamp(x + 0.5f, kRadius, kWidth - kRadius);
        const float cy = std::clamp(y + 0.5f, kRadius, kHeight - kRadius);
        const float coverage =
            std::clamp(kRadius - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f, 0.0f, 1.0f);
        return Color::FromBytes(static_cast<uint8_t>(c.r * 255), static_cast<uint8_t>(c.g * 255),
                                static_cast<uint8_t>(c.b * 255), static_cast<uint8_t>(coverage * 255));
    };
    auto texture = Texture::Paint(kWidth, kHeight, paint, "gallery:flag");
    // A failed paint yields a null sprite, so the country stays in the dropdown without a flag.
    return texture ? Sprite::FromTexture(*texture) : nullptr;
}

const std::vector<Country>& Countries() {
    static const std::vector<Country> countries = {
        {"India +91", {Color::FromBytes(255, 153, 51), Color::White(), Color::FromBytes(19, 136, 8)}, false},
        {"Indonesia +62", {Color::FromBytes(206, 17, 38), Color::White()}, false},
        {"Nigeria +234", {Color::FromBytes(0, 135, 81), Color::White(), Color::FromBytes(0, 135, 81)}, true},
        {"France +33", {Color::FromBytes(0, 85, 164), Color::White(), Color::FromBytes(239, 65, 53)}, true},
        {"Germany +49",
         {Color::FromBytes(30, 30, 30), Color::FromBytes(221, 0, 0), Color::FromBytes(255, 206, 0)},
         false},
    };
    return countries;
}

}  // namespace

// Places 1 and 2 have medals of their own and show no number; from 3 on the shared badge needs
// one, so place 3 shows "3". A reference that is not set is skipped.
void GalleryRow::Set(int place, std::string name, int diamonds) {
    if (Image* medal = rank.Get()) {
        medal->sprite = LoadSprite(place == 1   ? "Image/ui/badge/rank_1"
                                   : place == 2 ? "Image/ui/badge/rank_2"
                                                : "Image/ui/badge/rank_other");
    }
    if (Text* number = rankNumber.Get()) number->text = place > 2 ? std::to_string(place) : "";
    if (Text* label = player.Get()) label->text = std::move(name);
    if (Text* label = amount.Get()) label->text = std::to_string(diamonds);
}

void GalleryScript::Awake() {
    if (LoopListView* list = listView.Get()) {
        auto row = Resources::Load(rowTemplate);
        if (!row) {
            Log::Error(row.error());
        } else {
            // The factory copies the loaded template handle because the local `row` is gone once
            // this block ends, while cells may be made later. The second callback turns a
            // zero-based index into a place and a sample amount: index 0 is place 1 with 9800,
            // index 1 is place 2 with 8930.
            list->SetCellFactory([row = *row](GameObject* parent) { return Instantiate(*row, parent); },
                                 [this](GameObject* cell, int index) {
                                     if (auto* script = cell->GetComponent<GalleryRow>())
                                         script->Set(index + 1, players[static_cast<size_t>(index)],
                                                     9800 - index * 870);
                                 });
            // Set after the factory, which the list needs to make cells. The count equals
            // players.size(), so `players` must not be shortened later or a bound index could run
            // past its end.
            list->SetListItemCount(static_cast<int>(players.size()));
        }
    }
    if (gridContent) {
        auto tile = Resources::Load(tileTemplate);
        if (!tile) Log::Error(tile.error());
        // `tile` in the condition skips the whole loop after a failed load, which has been logged
        // above. A tile without a Picture child or an Image on it keeps the template's look.
        for (size_t i = 0; tile && i < pictures.size(); ++i) {
            GameObject* made = Instantiate(**tile, gridContent);
            if (GameObject* picture = made ? made->Find("Picture") : nullptr)
                if (auto* image = picture->GetComponent<Image>()) image->sprite = LoadSprite(pictures[i]);
        }
    }
    if (Dropdown* countries = dropdown.Get()) {
        std::vector<Dropdown::OptionData> options;
        for (const Country& c : Countries())
            options.push_back({c.name, std::any(MakeFlag(c.stripes, c.vertical))});
        countries->SetOptions(std::move(options));
    }
    // Includes inactive objects so that buttons in hidden panels click too. It runs after the grid
    // is filled, so buttons in tiles below this object are found, but not those created after
    // Awake. The path is copied: changing clickSound later does not affect these listeners.
    for (Button* button : gameObject()->GetComponentsInChildren<Button>(Inactive::Include))
        button->onClick.AddListener([path = clickSound] { AudioPlayer::Shared().PlayOneShot(path); }, this);
    for (Toggle* toggle : gameObject()->GetComponentsInChildren<Toggle>(Inactive::Include))
        toggle->onValueChanged.AddListener(
            [path = toggleSound](bool) { AudioPlayer::Shared().PlayOneShot(path); }, this);
    // Rounds instead of cutting off: a fill of 0.456 shows 46%, where the cast alone would give
    // 45%.
    if (Image* bar = progress.Get(); bar && progressLabel)
        progressLabel->text = std::to_string(static_cast<int>(std::lround(bar->fillAmount * 100))) + "%";
}

void GalleryScript::Start() {
    if (Dropdown* countries = dropdown.Get(); countries && openDropdown) countries->Show();
}

void GalleryStar::OnPopulateMesh(Mesh& mesh) {
    const Rect r = rectTransform()->rect();
    const Vector2 c = r.center();
    const float outer = std::min(r.width, r.height) * 0.5f;
    // The lower limit keeps the inner corners off the centre; at 1 they lie as far out as the tips
    // and the star becomes a regular polygon with 2n corners.
    const float inner = outer * std::clamp(innerRatio, 0.05f, 1.0f);
    const int n = std::clamp(points, 3, 32);
    const int centre = mesh.AddVertex(c, innerColor);
    // Tips and inner corners alternate, so n points take 2n steps of pi / n, starting at 90
    // degrees. For n = 5 that is 36 degrees a step, 11 rim vertices and 10 triangles. The last
    // step is even, so it lands on the first tip and closes the outline.
    for (int i = 0; i <= 2 * n; ++i) {
        const float angle = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / n);
        const float radius = i % 2 == 0 ? outer : inner;
        mesh.AddVertex(c + Vector2{std::cos(angle), std::sin(angle)} * radius, color);
        if (i > 0) mesh.AddTriangle(centre, centre + i, centre + i + 1);
    }
}

void RegisterGalleryComponents(ComponentRegistry& registry) {
    RegisterComponent<GalleryRow>(registry);
    RegisterComponent<GalleryScript>(registry);
    RegisterComponent<GalleryStar>(registry).Inherit<Graphic>(registry);
}

}  // namespace ts
