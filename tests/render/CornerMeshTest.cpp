// The rounded shapes' meshes (discs, bands, counts, clamped radii) and how they draw.

#include <cmath>
#include <numbers>

#include "engine/graphics/BorderCorner.h"
#include "engine/graphics/RoundCorner.h"
#include "tests/render/RenderFixture.h"

namespace ts::testrender {
namespace {

struct Disc {
    Vector2 centre;
    float radius;
};

// The k-th disc of a mesh whose discs have `segments` rim points each and start at `first`.
Disc DiscAt(const Mesh& mesh, int first, int segments, int k) {
    const int c = first + k * (segments + 1);
    const Vector2 centre = mesh.vertices[c].position, top = mesh.vertices[c + 1].position;
    EXPECT_NEAR(top.x, centre.x, 1e-3f) << "the first rim point lies straight above the centre";
    return {centre, top.y - centre.y};
}

class CornerMeshTest : public RenderTest {
protected:
    // A shape centred on the canvas point (100, 100), pivot in the middle.
    template <typename T>
    T* Centred(float w, float h, Color color = Color::White()) {
        T* shape = Add<T>(canvas_->gameObject(), "Shape", 100, 100, w, h, color);
        shape->rectTransform()->SetPivot({0.5f, 0.5f});
        return shape;
    }
};

TEST_F(CornerMeshTest, RoundCornerRadiiPerCorner) {
    struct Case {
        float w, h, radius, leftTop, leftBottom, rightTop, rightBottom;
        float lb, lt, rt, rb;  // expected radii in units
    };
    const Case cases[] = {
        {120, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0},              // a plain rectangle
        {200, 100, 1, 0, 0, 0, 0, 50, 50, 50, 50},         // a capsule
        {100, 100, 0.2f, 1, 0, 0, 0, 10, 50, 10, 10},      // one corner of its own
        {100, 100, 0.2f, -1, 0, 0, 0.6f, 10, 10, 10, 30},  // -1 takes the default
        {200, 100, 3, 0, 0, 2, 0, 50, 50, 50, 50},         // clamped to half the shorter side
        {60, 140, 0.5f, 0, 0, 0, 0, 15, 15, 15, 15},       // tall: the width is the shorter side
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " radius " << c.radius);
        auto* shape = Centred<RoundCorner>(c.w, c.h);
        shape->SetRadius(c.radius);
        shape->SetLeftTopRadius(c.leftTop);
        shape->SetLeftBottomRadius(c.leftBottom);
        shape->SetRightTopRadius(c.rightTop);
        shape->SetRightBottomRadius(c.rightBottom);
        const Mesh& mesh = shape->CurrentMesh();
        ASSERT_EQ(mesh.vertices.size(), 4u * 101 + 8);
        ASSERT_EQ(mesh.indices.size(), 3u * (4 * 100 + 4));
        const float expected[] = {c.lb, c.lt, c.rt, c.rb};
        const Vector2 corner[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};  // left bottom first, clockwise
        for (int k = 0; k < 4; ++k) {
            const Disc disc = DiscAt(mesh, 0, 100, k);
            EXPECT_NEAR(disc.radius, expected[k], 1e-3f) << "disc " << k;
            // The disc touches the two sides of its corner.
            EXPECT_NEAR(disc.centre.x, corner[k].x * (c.w / 2 - expected[k]), 1e-3f) << "disc " << k;
            EXPECT_NEAR(disc.centre.y, corner[k].y * (c.h / 2 - expected[k]), 1e-3f) << "disc " << k;
        }
        // The bands reach the rect's edges.
        for (const Vertex& v : mesh.vertices) {
            EXPECT_LE(std::fabs(v.position.x), c.w / 2 + 1e-3f);
            EXPECT_LE(std::fabs(v.position.y), c.h / 2 + 1e-3f);
        }
        shape->gameObject()->SetActive(false);
        Frame();
    }
}

TEST_F(CornerMeshTest, RoundCornerCountsFollowTheSegmentsAndVerticesAreFlatColour) {
    auto* shape = Centred<RoundCorner>(80, 40, {0.5f, 0.25f, 1.2f, 1});
    shape->triangleCount = 12;
    const Mesh& mesh = shape->CurrentMesh();
    EXPECT_EQ(mesh.vertices.size(), 4u * 13 + 8);
    EXPECT_EQ(mesh.indices.size(), 3u * (4 * 12 + 4));
    for (int index : mesh.indices) ASSERT_LT(index, static_cast<int>(mesh.vertices.size()));
    // Each disc's fan closes on its own first rim point.
    EXPECT_EQ(mesh.indices[3 * 11 + 1], 12);
    EXPECT_EQ(mesh.indices[3 * 11 + 2], 1);
    const Vertex& v = mesh.vertices[5];
    EXPECT_FLOAT_EQ(v.color.r, 128 / 255.0f);  // 127.5 rounds to even
    EXPECT_FLOAT_EQ(v.color.g, 64 / 255.0f);   // 63.75
    EXPECT_FLOAT_EQ(v.color.b, 1.0f);          // clamped
    EXPECT_EQ(v.uv.x, 0);
    EXPECT_EQ(v.uv.y, 0);
}

TEST_F(CornerMeshTest, BorderCornerFramesAndInsides) {
    struct Case {
        float w, h, radius;
        int border;
        float outer, inner, innerInset;  // radii; the inset of the inner discs' tangent sides
    };
    const Case cases[] = {
        {262, 90, 1, 4, 45, 41, 4},     // a capsule frame
        {120, 60, 0.5f, 0, 15, 15, 0},  // no border: the inside covers the outer shape
        {120, 60, 0, 6, 0, 0, 6},       // square corners, square frame
        {120, 60, 0.2f, 9, 6, 0, 9},    // a border wider than the radius: square inner corners
        {120, 60, 1, 80, 30, 0, 30},    // a border wider than the rect: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.w << "x" << c.h << " radius " << c.radius << " border " << c.border);
        auto* shape = Centred<BorderCorner>(c.w, c.h);
        shape->SetRadius(c.radius);
        shape->borderWidth = c.border;
        const Mesh& mesh = shape->CurrentMesh();
        ASSERT_EQ(mesh.vertices.size(), 816u);
        ASSERT_EQ(mesh.indices.size(), 3u * (4 * 98 + 4 + 4 * 100 + 4));
        const int innerFirst = 4 * 99 + 8;
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(DiscAt(mesh, 0, 98, k).radius, c.outer, 1e-3f);
            const Disc inner = DiscAt(mesh, innerFirst, 100, k);
            EXPECT_NEAR(inner.radius, c.inner, 1e-3f);
            EXPECT_NEAR(c.w / 2 - std::fabs(inner.centre.x) - inner.radius, c.innerInset, 1e-3f);
            EXPECT_NEAR(c.h / 2 - std::fabs(inner.centre.y) - inner.radius, c.innerInset, 1e-3f);
        }
        // The inner bands stay inside the border.
        for (size_t i = innerFirst + 4 * 101; i < mesh.vertices.size(); ++i) {
            EXPECT_LE(std::fabs(mesh.vertices[i].position.x), c.w / 2 - c.innerInset + 1e-3f);
            EXPECT_LE(std::fabs(mesh.vertices[i].position.y), c.h / 2 - c.innerInset + 1e-3f);
        }
        shape->gameObject()->SetActive(false);
        Frame();
    }
}

TEST_F(CornerMeshTest, FrameColourFromHtmlText) {
    struct Case {
        const char* text;
        Color expected;
    };
    const Case cases[] = {
        {"#ff0000", {1, 0, 0, 1}},   {"#00FF0080", {0, 1, 0, 128 / 255.0f}},
        {"red", Color::White()},     {"#12345", Color::White()},
        {"#gg0000", Color::White()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* shape = Centred<BorderCorner>(40, 40);
        shape->borderColor = c.text;
        EXPECT_TRUE(Near(shape->CurrentMesh().vertices[0].color, c.expected, 1e-4f));
        shape->gameObject()->SetActive(false);
        Frame();
    }
}

TEST_F(CornerMeshTest, DrawnShapesAndRebuildOnResize) {
    const Color green{0, 1, 0, 1}, red{1, 0, 0, 1};
    auto* capsule = Centred<RoundCorner>(180, 90, green);
    capsule->SetRadius(1);
    Frame();
    const float area = 90 * 90 + std::numbers::pi_v<float> * 45 * 45;
    EXPECT_NEAR(Count(0, 0, kSize, kSize, green), area, area * 0.01f);
    EXPECT_TRUE(Near(At(100, 100), green));
    EXPECT_TRUE(Near(At(12, 57), Color::Black())) << "the corner is cut off";
    EXPECT_TRUE(Near(At(12, 100), green)) << "the rounded end reaches the side";

    capsule->rectTransform()->SetSizeDelta({100, 100});  // a layout change: now a circle
    Frame();
    const float circle = std::numbers::pi_v<float> * 50 * 50;
    EXPECT_NEAR(Count(0, 0, kSize, kSize, green), circle, circle * 0.01f);
    capsule->gameObject()->SetActive(false);

    // A selection mark: a red frame, the inside clear.
    auto* mark = Centred<BorderCorner>(160, 80, Color::Clear());
    mark->borderColor = "#ff0000";
    mark->borderWidth = 4;
    Frame();
    EXPECT_TRUE(Near(At(100, 100), Color::Black())) << "the inside is clear";
    EXPECT_TRUE(Near(At(100, 61), red)) << "bottom edge";
    EXPECT_TRUE(Near(At(100, 138), red)) << "top edge";
    EXPECT_TRUE(Near(At(100, 66), Color::Black())) << "inside the frame";
    EXPECT_TRUE(Near(At(21, 100), red)) << "left end";
    mark->borderWidth = 8;  // a public field: seen at the next build
    Frame();
    EXPECT_TRUE(Near(At(100, 66), red));
    // A translucent inside shows what lies under it, not the frame colour.
    mark->color = {0, 0, 1, 0.5f};
    Frame();
    EXPECT_TRUE(Near(At(100, 100), {0, 0, 0.5f, 1}, 0.05f));
    EXPECT_TRUE(Near(At(100, 63), red));
    EXPECT_TRUE(Near(At(20, 100), red)) << "the frame at the rounded end";
}

}  // namespace
}  // namespace ts::testrender
