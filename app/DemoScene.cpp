/*
 * Builds one static scene in code, with its textures painted pixel by pixel instead of loaded.
 * BuildDemoScene installs the renderer, creates a canvas and hangs everything below it through
 * Place, which positions a child around one anchor point, and Label, which adds centred text to
 * such a child. One rounded tile sprite serves the board, the ring and the card, each time with a
 * different image type or tint. Hexagon supplies its own triangles when the engine asks for its
 * mesh.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/MeshGraphic.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/Text.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"

namespace ts {

namespace {

// A tile face: a rounded white square with a soft grey rim, 9-sliced at 24 pixels.
TexturePtr MakeTileTexture() {
    constexpr int kSize = 96, kRadius = 20;
    auto face = [](int x, int y) {
        // (cx, cy) is the nearest point of the square inset by the radius, so d measures roundness
        // at the corners and plain depth along the edges. Pixel (0, 0) clamps to (20, 20), d is
        // about 27.6 and coverage is 0; pixel (48, 0) has d = 19.5 and is fully covered.
        const float cx = std::clamp(static_cast<float>(x) + 0.5f, float(kRadius), float(kSize - kRadius));
        const float cy = std::clamp(static_cast<float>(y) + 0.5f, float(kRadius), float(kSize - kRadius));
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        // The half pixel centres the fade on the outline, so coverage falls from 1 to 0 across one
        // pixel of distance and the corner looks smooth.
        const float coverage = std::clamp(kRadius - d + 0.5f, 0.0f, 1.0f);
        // The rim is where d exceeds 15, which along a straight edge is the outer five pixels. Rim
        // and radius both fit inside the 24 pixel slice border, so stretching a tile does not
        // distort them.
        const bool rim = d > kRadius - 5;
        const uint8_t shade = rim ? 200 : 255;
        return Color::FromBytes(shade, shade, shade, static_cast<uint8_t>(coverage * 255));
    };
    return std::move(Texture::Paint(kSize, kSize, face, "demo:tile")).value();
}

TexturePtr MakeGradientTexture() {
    auto shade = [](int, int y) {
        // Dividing by 255, the last of the 256 rows, makes t run from exactly 0 to 1: the colour
        // goes from (40, 90, 160) to (70, 150, 220). Columns are all alike, so four are enough.
        const float t = y / 255.0f;
        return Color::FromBytes(static_cast<uint8_t>(40 + 30 * t), static_cast<uint8_t>(90 + 60 * t),
                                static_cast<uint8_t>(160 + 60 * t));
    };
    return std::move(Texture::Paint(4, 256, shade, "demo:gradient")).value();
}

// A hexagon from its own triangles.
class Hexagon : public MeshGraphic {
public:
    void OnPopulateMesh(Mesh& mesh) override {
        const Rect r = rectTransform()->rect();
        const Vector2 c = r.center();
        const float radius = std::min(r.width, r.height) * 0.5f;
        // The centre is white and the rim takes the graphic's colour, so the fill blends outwards
        // from white.
        const int centre = mesh.AddVertex(c, Color{1, 1, 1, 1});
        // Seven rim vertices are added for six sides: the last lies on the first, which closes the
        // shape without wrapping an index. Step 0 has no earlier rim vertex and adds no triangle;
        // step i joins the centre to the two newest, centre + i and centre + i + 1.
        for (int i = 0; i <= 6; ++i) {
            const float a = std::numbers::pi_v<float> / 3 * static_cast<float>(i);
            mesh.AddVertex(c + Vector2{std::cos(a), std::sin(a)} * radius, color);
            if (i > 0) mesh.AddTriangle(centre, centre + i, centre + i + 1);
        }
    }
};

// Both anchors are the same point, so the size delta is the object's full size and does not follow
// the parent's. `position` is the offset from that anchor.
GameObject* Place(GameObject* parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    GameObject* go = parent->AddChild(name);
    RectTransform* rt = go->rectTransform();
    rt->SetAnchors(anchor, anchor);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return go;
}

Text* Label(GameObject* parent, const char* name, Vector2 position, Vector2 size, std::string text,
            int fontSize, Color color) {
    Text* label = Place(parent, name, {0.5f, 0.5f}, position, size)->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->alignment = TextAnchor::MiddleCenter;
    label->color = color;
    return label;
}

}  // namespace

void BuildDemoScene(Engine& engine) {
    RenderSystem::Install(engine).clearColor = Color::FromBytes(20, 24, 32);
    Scene& scene = engine.CreateScene("Demo");
    GameObject* root = scene.CreateGameObject("Canvas");
    root->AddComponent<Canvas>()->SetMatchWidthOrHeight(0.5f);

    GameObject* background = root->AddChild("Background");
    // Anchors in opposite corners with a zero size delta make the rectangle equal to the canvas,
    // whatever its size.
    background->rectTransform()->SetAnchors({0, 0}, {1, 1});
    background->rectTransform()->SetSizeDelta({0, 0});
    background->AddComponent<RawImage>()->texture = MakeGradientTexture();

    Label(root, "Title", {0, 700}, {1000, 200}, "Tilestack", 120, Color::White());
    Label(root, "Languages", {0, 540}, {1000, 100}, "Level 12 · 关卡 12 · स्तर बारह", 56,
          Color::FromBytes(255, 230, 150));
    Text* paragraph = Label(root, "Paragraph", {0, 330}, {900, 260},
                            "Tap an uncovered tile to move it into the tray. Three equal tiles vanish. "
                            "点击未被遮挡的图块，三个相同的图块会消除。",
                            40, Color::FromBytes(230, 240, 255));
    paragraph->lineSpacing = 1.1f;

    // A board of sliced tiles inside a mask, the last column cut by it.
    SpritePtr tile = Sprite::FromTexture(MakeTileTexture(), {24, 24, 24, 24});
    GameObject* board = Place(root, "Board", {0.5f, 0.5f}, {0, -120}, {860, 520});
    board->AddComponent<RectMask2D>();
    const Color faces[] = {Color::FromBytes(255, 120, 120), Color::FromBytes(120, 220, 140),
                           Color::FromBytes(120, 170, 255), Color::FromBytes(250, 210, 90)};
    // Tiles are 140 by 160 on a 150 by 170 grid, leaving gaps of 10. Column 5 is centred at 90 + 5
    // * 150 = 840 and would reach 910, past the board's width of 860, so the mask cuts it.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col) {
            GameObject* go =
                Place(board, "Tile", {0, 0}, {90.0f + col * 150.0f, 90.0f + row * 170.0f}, {140, 160});
            auto* image = go->AddComponent<Image>();
            image->sprite = tile;
            image->type = Image::Type::Sliced;
            // Stepping by row + col gives neighbours in a row or column different colours, while
            // the diagonal pair (0, 1) and (1, 0) share index 1.
            image->color = faces[(row + col) % 4];
        }

    // A cool-down ring and a turned, faded group with a hexagon.
    auto* ring = Place(root, "Ring", {0.5f, 0.5f}, {-300, -600}, {220, 220})->AddComponent<Image>();
    ring->sprite = tile;
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    // 0.7 of a full turn, so the ring covers 252 degrees.
    ring->fillAmount = 0.7f;
    ring->color = Color::FromBytes(250, 210, 90);

    GameObject* turned = Place(root, "Turned", {0.5f, 0.5f}, {200, -600}, {300, 300});
    // The card is on this object and the hexagon and caption are its children, so one rotation and
    // one alpha apply to all three.
    turned->rectTransform()->SetLocalRotation(15);
    turned->AddComponent<CanvasGroup>()->alpha = 0.85f;
    auto* card = turned->AddComponent<Image>();
    card->sprite = tile;
    card->type = Image::Type::Sliced;
    Place(turned, "Hexagon", {0.5f, 0.5f}, {0, 20}, {180, 180})->AddComponent<Hexagon>()->color =
        Color::FromBytes(120, 170, 255);
    Label(turned, "Caption", {0, -115}, {280, 60}, "मेश", 40, Color::FromBytes(40, 50, 70));
}

}  // namespace ts
