// Images, raw images and meshes drawn into the software renderer: fills, 9-slices, transforms.

#include <SDL.h>

#include "engine/graphics/Image.h"
#include "engine/graphics/MeshGraphic.h"
#include "engine/graphics/RawImage.h"
#include "tests/render/RenderFixture.h"

namespace ts::testrender {
namespace {

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// A 30 × 30 texture with 10-pixel red corners, blue edges and a green centre.
TexturePtr NineSliceTexture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 30, 30, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Both flags set means a corner, one an edge, none the centre. Columns 0 to 9 and 20
            // to 29 count as edge, so 10 to 19 are the middle.
            const bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
            const Uint32 c = edgeX && edgeY   ? SDL_MapRGBA(s->format, 255, 0, 0, 255)
                             : edgeX || edgeY ? SDL_MapRGBA(s->format, 0, 0, 255, 255)
                                              : SDL_MapRGBA(s->format, 0, 255, 0, 255);
            // The pitch is the row length in bytes and may include padding, so the row offset is
            // added to a byte pointer before the cast to 32-bit pixels.
            reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = c;
        }
    return std::move(Texture::FromSurface(s, "nine-slice")).value();
}

// A plain white sprite leaves the image's own colour unchanged, which lets the tests count exact
// colours.
SpritePtr SolidSprite(Color c) {
    return Sprite::FromTexture(Texture::Solid(8, 8, c));
}

class ImageTest : public RenderTest {};

TEST_F(ImageTest, SimpleImageCoversItsRectInItsColour) {
    Image* image = Add<Image>(canvas_->gameObject(), "Image", 20, 30, 50, 40, kGreen);
    image->sprite = SolidSprite(Color::White());
    Frame();
    EXPECT_EQ(Count(20, 30, 70, 70, kGreen), 50 * 40);
    // The same total over the whole canvas shows that nothing is drawn outside the rect.
    EXPECT_EQ(Inked(0, 0, kSize, kSize), 50 * 40);
}

TEST_F(ImageTest, PreserveAspectKeepsTheSpriteShapeAtThePivot) {
    // The 40 × 20 sprite fits a 100 × 100 rect at a scale of 2.5, which makes a band of 100 × 50,
    // or 5000 pixels.
    Image* image = Add<Image>(canvas_->gameObject(), "Wide", 0, 0, 100, 100, kGreen);
    image->sprite = Sprite::FromTexture(Texture::Solid(40, 20, Color::White()));
    image->preserveAspect = true;
    Frame();
    EXPECT_EQ(Count(0, 0, 100, 50, kGreen), 5000);  // pivot at the bottom: the band sits there
    EXPECT_EQ(Inked(0, 50, kSize, kSize), 0);
    image->rectTransform()->SetPivot({0.5f, 0.5f});
    // With the pivot in the middle, (50, 50) keeps the rect at 0 to 100. The band is now centred
    // on the pivot and covers heights 25 to 75.
    image->rectTransform()->SetAnchoredPosition({50, 50});
    Frame();
    EXPECT_EQ(Count(0, 25, 100, 75, kGreen), 5000);
}

TEST_F(ImageTest, FilledImageCoversTheFilledShare) {
    struct Case {
        Image::FillMethod method;
        int origin;
        bool clockwise;
        Vector2 filled, empty;  // points inside the 100 × 100 image
    };
    // Radial fills sweep away from their origin. Clockwise from the bottom goes through the left
    // side first, so half a turn fills (25, 50) and leaves (75, 50) empty; counter-clockwise swaps
    // the two.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, Image::Left, true, {25, 50}, {75, 50}},
        {Image::FillMethod::Horizontal, Image::Right, true, {75, 50}, {25, 50}},
        {Image::FillMethod::Vertical, Image::Bottom, true, {50, 25}, {50, 75}},
        {Image::FillMethod::Vertical, Image::Top, true, {50, 75}, {50, 25}},
        {Image::FillMethod::Radial360, Image::Bottom360, true, {25, 50}, {75, 50}},
        {Image::FillMethod::Radial360, Image::Bottom360, false, {75, 50}, {25, 50}},
        {Image::FillMethod::Radial360, Image::Top360, true, {75, 50}, {25, 50}},
        {Image::FillMethod::Radial360, Image::Left360, true, {50, 75}, {50, 25}},
    };
    Image* image = Add<Image>(canvas_->gameObject(), "Fill", 0, 0, 100, 100, kRed);
    image->sprite = SolidSprite(Color::White());
    image->type = Image::Type::Filled;
    // At one half, each filled probe has an empty mirror point, and the expected area is 5000 for
    // each method.
    image->fillAmount = 0.5f;
    // One image serves all cases, so each pass sets the method, the origin and the direction; a
    // field left out would carry over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << static_cast<int>(c.method) << " origin " << c.origin
                                        << " clockwise " << c.clockwise);
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillClockwise = c.clockwise;
        Frame();
        EXPECT_TRUE(Near(At(int(c.filled.x), int(c.filled.y)), kRed));
        EXPECT_TRUE(Near(At(int(c.empty.x), int(c.empty.y)), Color::Black()));
        EXPECT_NEAR(Count(0, 0, 100, 100, kRed), 5000, 150);  // half, give or take the edge
    }
    // An amount of zero must draw no pixels at all, not even a thin edge.
    image->fillAmount = 0.0f;
    Frame();
    EXPECT_EQ(Inked(0, 0, kSize, kSize), 0);
}

TEST_F(ImageTest, SlicedImageKeepsItsCornersAtAnySize) {
    Image* image = Add<Image>(canvas_->gameObject(), "Panel", 0, 0, 100, 60);
    // The four borders of 10 match the texture's red corners, so red marks exactly the parts that
    // must not stretch.
    auto sprite = std::make_shared<Sprite>(*Sprite::FromTexture(NineSliceTexture(), {10, 10, 10, 10}));
    image->sprite = sprite;
    image->type = Image::Type::Sliced;
    // The sizes cover stretching in both directions and the texture's own size. At 30 × 30 the
    // borders leave a centre of 10 × 10, so 100 green pixels are expected.
    for (Vector2 size : {Vector2{100, 60}, Vector2{190, 150}, Vector2{30, 30}}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        image->rectTransform()->SetSizeDelta(size);
        Frame();
        const int w = int(size.x), h = int(size.y);
        for (auto [x0, y0] : {std::pair{0, 0}, {w - 10, 0}, {0, h - 10}, {w - 10, h - 10}})
            EXPECT_EQ(Count(x0, y0, x0 + 10, y0 + 10, kRed), 100) << "corner at " << x0 << "," << y0;
        // Four corners of 100 pixels make 400; any more red would mean that a corner had been
        // stretched or repeated.
        EXPECT_EQ(Count(0, 0, w, h, kRed), 400);
        EXPECT_EQ(Count(10, 10, w - 10, h - 10, kGreen), (w - 20) * (h - 20));
    }
    // The image is still 30 × 30 from the last pass, where green was present, so a count of zero
    // comes from this switch.
    image->fillCenter = false;
    Frame();
    EXPECT_EQ(Count(0, 0, kSize, kSize, kGreen), 0);
}

TEST_F(ImageTest, RotatingAParentTurnsItsWholeSubtree) {
    // A 100 × 100 parent centred at (100, 100), a 20 × 20 child at its right edge.
    GameObject* parent = Place(canvas_->gameObject(), "Parent", 50, 50, 100, 100);
    // Position (80, 40) inside a parent at (50, 50) puts the child at 130 to 150 across and 90 to
    // 110 up.
    Image* child = Add<Image>(parent, "Child", 80, 40, 20, 20, kBlue);
    (void)child;
    Frame();
    EXPECT_EQ(Count(130, 90, 150, 110, kBlue), 400);
    // Pivot and position change together so that the parent stays centred on (100, 100) and the
    // rotation turns it about its middle.
    parent->rectTransform()->SetPivot({0.5f, 0.5f});
    parent->rectTransform()->SetAnchoredPosition({100, 100});
    parent->rectTransform()->SetLocalRotation(90);  // counter-clockwise: the right edge goes up
    Frame();
    EXPECT_EQ(Count(130, 90, 150, 110, kBlue), 0);
    // The child should now cover 90 to 110 across and 130 to 150 up. The counted area is one pixel
    // smaller on each side, so rounding at the rotated edges does not matter.
    EXPECT_GE(Count(91, 131, 109, 149, kBlue), 18 * 18);
    parent->rectTransform()->SetLocalRotation(45);
    parent->rectTransform()->SetLocalScale(0.5f);
    Frame();
    // The child's centre, 40 units right of the pivot, lands at 20·(cos 45°, sin 45°) from it.
    EXPECT_TRUE(Near(At(100 + 14, 100 + 14), kBlue));
    // Half scale shrinks the child from 20 × 20 to 10 × 10, about 100 pixels; the 12 allows for
    // its slanted edges.
    EXPECT_NEAR(Count(0, 0, kSize, kSize, kBlue), 100, 12);
}

TEST_F(ImageTest, RawImageShowsItsUvRect) {
    RawImage* raw = Add<RawImage>(canvas_->gameObject(), "Raw", 0, 0, 60, 60);
    raw->texture = NineSliceTexture();
    // The values are x, y, width and height as shares of the texture: a third of 30 is 10 pixels,
    // exactly one red corner, stretched over 60 × 60 = 3600 pixels.
    raw->uvRect = {0, 0, 1.0f / 3, 1.0f / 3};  // the lower-left corner only
    Frame();
    EXPECT_EQ(Count(0, 0, 60, 60, kRed), 3600);
    raw->uvRect = {1.0f / 3, 1.0f / 3, 1.0f / 3, 1.0f / 3};
    Frame();
    EXPECT_EQ(Count(0, 0, 60, 60, kGreen), 3600);
}

// A triangle in the lower-left half of the rect, from its own vertices.
class Wedge : public MeshGraphic {
public:
    // The corners come from the local rect, so the triangle follows the size and the pivot.
    void OnPopulateMesh(Mesh& mesh) override {
        const Rect r = rectTransform()->rect();
        // C++ does not fix the order in which the three AddVertex arguments run, so the vertex
        // numbering may vary. Each returned index still names its own corner, and the triangle
        // stays the same.
        mesh.AddTriangle(mesh.AddVertex(r.min(), color), mesh.AddVertex({r.x, r.yMax()}, color),
                         mesh.AddVertex({r.xMax(), r.y}, color));
    }
};

// Paints the mesh's upper half blue, as effects and rounded corners reshape an image's mesh.
class TopHalfBlue : public MeshModifier {
public:
    // Heights are local and measured from the pivot, so the pivot decides which vertices count as
    // upper. Only vertices are recoloured; the pixels between them blend.
    void ModifyMesh(Mesh& mesh) override {
        for (Vertex& v : mesh.vertices)
            if (v.position.y > 0) v.color = kBlue;
    }
};

TEST_F(ImageTest, MeshGraphicDrawsItsOwnTrianglesAndModifiersReshapeThem) {
    Wedge* wedge = Add<Wedge>(canvas_->gameObject(), "Wedge", 0, 0, 100, 100, kGreen);
    Frame();
    EXPECT_TRUE(Near(At(20, 20), kGreen));
    EXPECT_TRUE(Near(At(80, 80), Color::Black()));
    // Half of 100 × 100 is 5000; the 120 allows for pixels along the diagonal.
    EXPECT_NEAR(Count(0, 0, 100, 100, kGreen), 5000, 120);
    auto* modifier = wedge->gameObject()->AddComponent<TopHalfBlue>();
    wedge->rectTransform()->SetPivot({0, 0.5f});  // local y > 0 is the upper half
    // Raising the position by 50 makes up for the pivot's move to mid-height, so the wedge stays
    // where it was. Its vertices now lie at heights -50 and 50.
    wedge->rectTransform()->SetAnchoredPosition({0, 50});
    Frame();
    // The top corner's vertex is blue now; colours blend towards the green bottom ones.
    EXPECT_GT(At(3, 92).b, 0.8f);
    // At height 92 the blue vertex weighs about 0.92, which leaves some 0.08 of green; at height 5
    // green is near 0.95.
    EXPECT_LT(At(3, 92).g, 0.2f);
    EXPECT_GT(At(3, 5).g, 0.9f);
    // Disabling the modifier must bring back the unmodified mesh, not leave the last blue one on
    // screen.
    modifier->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(At(3, 92), kGreen));
}

TEST_F(ImageTest, AlphaHitTestLetsPointersThroughClearPixels) {
    // Left half opaque, right half clear.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            reinterpret_cast<Uint32*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch)[x] =
                SDL_MapRGBA(surface->format, 255, 255, 255, x < 2 ? 255 : 0);
    // The four texture columns stretch over 100 units, so the opaque two cover x from 0 to 50 and
    // the clear two the rest.
    Image* image = Add<Image>(canvas_->gameObject(), "Shape", 0, 0, 100, 100);
    image->sprite = Sprite::FromTexture(std::move(Texture::FromSurface(surface, "half")).value());
    EXPECT_TRUE(image->IsRaycastLocationValid({75, 50}));  // no threshold: the whole rect
    image->alphaHitTestMinimumThreshold = 0.5f;
    EXPECT_TRUE(image->IsRaycastLocationValid({25, 50}));
    EXPECT_FALSE(image->IsRaycastLocationValid({75, 50}));
    image->rectTransform()->SetPivot({0.5f, 0.5f});
    image->rectTransform()->SetAnchoredPosition({100, 100});
    // The tested points are canvas positions, so the hit test has to undo the rotation: (125, 100)
    // is 25 right of the pivot, which turns back to 25 left, in the opaque half. No frame is drawn
    // in between, so the answer must follow the transform directly.
    image->rectTransform()->SetLocalRotation(180);  // the opaque half is now on the right
    EXPECT_TRUE(image->IsRaycastLocationValid({125, 100}));
    EXPECT_FALSE(image->IsRaycastLocationValid({75, 100}));
}

}  // namespace
}  // namespace ts::testrender
