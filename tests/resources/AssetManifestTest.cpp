// The asset builder's manifest: borders and loop flags by resource path, and its errors.

#include <gtest/gtest.h>

#include "engine/resources/AssetManifest.h"

namespace ts {
namespace {

TEST(AssetManifestTest, ReadsBordersAndLoopFlags) {
    // Each line has six tab-separated fields, and the kind in the second decides how the last is
    // read: four borders for an image, loop or once for a sound. The home line ends in a carriage
    // return and the next one is blank, so parsing must drop the first before comparing "loop" and
    // pass over the second.
    auto manifest = AssetManifest::Parse(
        "Image/ui/button/primary\timage\tResources/Image/ui/button/primary.png\t192\t88\t35,36,37,44\n"
        "Sound/music/home\tsound\tResources/Sound/music/home.wav\t44100\t970200\tloop\r\n"
        "\n"
        "Sound/ui/button_click\tsound\tResources/Sound/ui/button_click.wav\t44100\t4410\tonce\n");
    ASSERT_TRUE(manifest.ok()) << manifest.error();
    const AssetEntry* button = manifest->Find("Image/ui/button/primary");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->width, 192);
    EXPECT_EQ(button->height, 88);
    // The border runs left, top, right, bottom; four different numbers make a swapped pair show
    // up.
    EXPECT_EQ(button->left, 35);
    EXPECT_EQ(button->top, 36);
    EXPECT_EQ(button->right, 37);
    EXPECT_EQ(button->bottom, 44);
    EXPECT_TRUE(manifest->Find("Sound/music/home")->loop);
    EXPECT_FALSE(manifest->Find("Sound/ui/button_click")->loop);
    EXPECT_EQ(manifest->Find("Image/none"), nullptr);
}

TEST(AssetManifestTest, MalformedLinesNameTheirLine) {
    // The "video" case puts a good line first, so the reported 2 proves that lines are counted
    // from 1.
    const std::pair<const char*, const char*> cases[] = {
        {"a\timage\tf\t1\t1\n", "manifest.tsv:1: expected 6"},
        {"a\timage\tf\t1\t1\t0,0,0,0\nb\tvideo\tf\t1\t1\tloop\n", "manifest.tsv:2: unknown kind"},
        {"a\timage\tf\tx\t1\t0,0,0,0\n", "bad size"},
        {"a\timage\tf\t1\t1\t0,0,-1,0\n", "bad border"},
        {"a\tsound\tf\t1\t1\tsometimes\n", "expected loop or once"},
    };
    for (const auto& [text, expected] : cases) {
        auto parsed = AssetManifest::Parse(text);
        ASSERT_FALSE(parsed.ok()) << text;
        EXPECT_NE(parsed.error().find(expected), std::string::npos) << parsed.error();
    }
}

TEST(AssetManifestTest, TheGeneratedManifestHasTheNineSlicePanels) {
    const AssetManifest manifest =
        AssetManifest::LoadBeside({std::filesystem::path(TILESTACK_BUILD_DIR) / "assets" / "Resources"});
    // An empty manifest is taken to mean that the assets were not built.
    if (manifest.size() == 0) GTEST_SKIP() << "assets not generated";
    const AssetEntry* dialog = manifest.Find("Image/ui/panel/dialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_GT(dialog->left, 0);
    // The side borders must leave a middle column to stretch.
    EXPECT_LT(dialog->left + dialog->right, dialog->width);
}

}  // namespace
}  // namespace ts
