// Checks the generated assets in the build tree: the manifest names every resource the game
// loads, each file is there with the size the manifest states, tile pictures are told apart
// without colour, white button captions keep 4.5:1, sounds are valid WAV files whose loops join
// quietly, and the generator makes the same bytes every run.

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Holds the generated assets to their manifest and to rules on how they look and sound. An Entry
// is one manifest row, and ReadManifest turns the tab-separated file into a map by resource path
// that the fixture loads afresh for each test. For an image, width and height are pixels and extra
// lists four border widths; for a sound they hold the sample rate and the number of samples, and
// extra is "loop" or "once". Header fields are read from the raw bytes, while the picture
// comparisons decode the files with cairo. The last test runs the generator into a temporary
// folder and compares its output byte by byte.
struct Entry {
    std::string path, kind, file;
    int width = 0, height = 0;
    std::string extra;
};

// The environment variable wins over the compiled-in path. The two differ in level: the variable
// names the build folder and gets "assets" added, while the macro is the asset folder itself.
fs::path AssetDir() {
    const char* build = std::getenv("TILESTACK_BUILD_DIR");
    return build ? fs::path(build) / "assets" : fs::path(TILESTACK_ASSET_DIR);
}

std::map<std::string, Entry> ReadManifest(const fs::path& dir) {
    std::map<std::string, Entry> entries;
    // A missing file leaves the stream failed, so the loop never runs and the empty map is caught
    // by the assertion in SetUp.
    std::ifstream in(dir / "manifest.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Entry e;
        std::string w, h;
        // The order of these reads is the column order of the file.
        std::getline(fields, e.path, '\t');
        std::getline(fields, e.kind, '\t');
        std::getline(fields, e.file, '\t');
        std::getline(fields, w, '\t');
        std::getline(fields, h, '\t');
        std::getline(fields, e.extra, '\t');
        // stoi throws on an empty or non-numeric column, so a malformed row ends the test instead
        // of passing as size 0.
        e.width = std::stoi(w);
        e.height = std::stoi(h);
        // When a path occurs twice, the later row replaces the earlier one.
        entries[e.path] = e;
    }
    return entries;
}

std::vector<uint8_t> ReadBytes(const fs::path& file) {
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // vector, which the callers' size checks catch.
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Most significant byte first, as PNG stores its numbers: 00 00 01 00 is 256. The casts come
// before the shifts because a byte promoted to int could overflow into the sign when moved up 24
// bits. The caller makes sure that at + 3 is inside the vector.
uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}
// Least significant byte first, as WAV stores its numbers: 00 01 00 00 is 256. The caller checks
// the bounds here too.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

class GeneratedAssets : public ::testing::Test {
protected:
    void SetUp() override {
        manifest_ = ReadManifest(AssetDir());
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // manifest with entries.
        ASSERT_FALSE(manifest_.empty()) << "no manifest in " << AssetDir();
    }
    // A search from position 0 that must match at 0 is a test for the prefix. The pointers refer
    // to entries inside manifest_ and stay valid as long as those are not removed; the result
    // follows the map's order by path.
    std::vector<const Entry*> TilePictures() const {
        std::vector<const Entry*> out;
        for (const auto& [path, e] : manifest_)
            if (path.rfind("Image/tile/pictures/", 0) == 0) out.push_back(&e);
        return out;
    }
    std::map<std::string, Entry> manifest_;
};

// Resource paths the game's code names literally, and the ones its templates rely on.
const char* const kRequired[] = {
    "Image/图标/2022-11-12/撤回道具",
    "Image/图标/2022-11-12/移出道具",
    "Image/图标/2022-11-12/洗牌道具",
    "Image/图标/2022-11-19/facebook",
    "Image/图标/2022-11-19/google",
    "Image/图标/2022-11-19/apple",
    "Image/icon/play_select_true",
    "Image/icon/play_select_false",
    "Image/tile/face",
    "Image/tile/back",
    "Image/ui/icon/diamond",
    "Image/ui/icon/coin",
    "Image/ui/icon/revive",
    "Image/ui/icon/settings",
    "Image/ui/icon/sound_on",
    "Image/ui/icon/sound_off",
    "Image/ui/icon/music_on",
    "Image/ui/icon/music_off",
    "Image/ui/icon/vibration_on",
    "Image/ui/icon/vibration_off",
    "Image/ui/icon/home",
    "Image/ui/icon/back",
    "Image/ui/icon/share",
    "Image/ui/icon/copy",
    "Image/ui/icon/language",
    "Image/ui/icon/ranking",
    "Image/ui/icon/wallet",
    "Image/ui/icon/team",
    "Image/ui/icon/notice",
    "Image/ui/icon/gift",
    "Image/ui/icon/task",
    "Image/ui/icon/task_done",
    "Image/ui/icon/eye_open",
    "Image/ui/icon/eye_closed",
    "Image/ui/icon/check_on",
    "Image/ui/icon/check_off",
    "Image/ui/icon/arrow_down",
    "Image/ui/icon/arrow_up",
    "Image/ui/panel/dialog",
    "Image/ui/panel/card",
    "Image/ui/panel/toast",
    "Image/ui/button/primary",
    "Image/ui/button/secondary",
    "Image/ui/button/close",
    "Image/ui/tab/on",
    "Image/ui/tab/off",
    "Image/ui/badge/number",
    "Image/ui/badge/rank_1",
    "Image/ui/badge/rank_2",
    "Image/ui/badge/rank_other",
    "Image/ui/progress/back",
    "Image/ui/progress/fill",
    "Image/ui/card/level_0",
    "Image/ui/card/level_9",
    "Image/ui/card/button_play",
    "Image/ui/card/button_passed",
    "Image/ui/card/button_hard",
    "Image/ui/shop/pack_1",
    "Image/ui/shop/pack_2",
    "Image/ui/shop/pack_3",
    "Image/ui/invite/prize_invite",
    "Image/ui/invite/prize_share",
    "Image/ui/dim",
    "Image/ui/loading/background",
    "Image/ui/loading/spinner",
    "Image/ui/splash/logo",
    "Image/ui/game/tray",
    "Image/ui/game/slot",
    "Image/ui/game/bag",
    "Image/lang/en-GB/title_win",
    "Image/lang/zh-CN/title_win",
    "Image/lang/hi-IN/title_lose",
    "Sound/game/tile_tap",
    "Sound/game/tile_fail",
    "Sound/game/triple_clear",
    "Sound/game/tray_warning",
    "Sound/game/victory",
    "Sound/game/game_over",
    "Sound/ui/dialog_open",
    "Sound/ui/dialog_close",
    "Sound/ui/button_click",
    "Sound/music/home",
    "Sound/music/game",
};

TEST_F(GeneratedAssets, ManifestListsEveryRequiredPathAndEachFileMatchesIt) {
    for (const char* path : kRequired) EXPECT_TRUE(manifest_.count(path)) << "missing " << path;
    EXPECT_GE(TilePictures().size(), 24u);

    for (const auto& [path, e] : manifest_) {
        // u8path reads the name from the manifest as UTF-8, whatever the platform's own encoding
        // is.
        const std::vector<uint8_t> bytes = ReadBytes(AssetDir() / fs::u8path(e.file));
        // 44 bytes is the length of a plain WAV header. For an image, the same limit guarantees
        // that the header bytes read below exist.
        ASSERT_GT(bytes.size(), 44u) << path;
        if (e.kind == "image") {
            // The PNG signature begins with a non-text byte, so the letters start at index 1.
            ASSERT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG") << path;
            // The 8-byte signature, the 4-byte length and the 4-byte type of the first chunk come
            // before the width, which puts it at 16 and the height at 20.
            EXPECT_EQ(int(Be32(bytes, 16)), e.width) << path;
            EXPECT_EQ(int(Be32(bytes, 20)), e.height) << path;
            std::vector<int> border;
            std::istringstream fields(e.extra);
            for (std::string field; std::getline(fields, field, ',');) border.push_back(std::stoi(field));
            // Must stop the test here, because the next line indexes all four values.
            ASSERT_EQ(border.size(), 4u) << path;
            const int l = border[0], t = border[1], r = border[2], b = border[3];
            // A 9-slice border must leave a middle to stretch.
            EXPECT_LT(l + r, e.width) << path;
            EXPECT_LT(t + b, e.height) << path;
        } else {
            ASSERT_EQ(e.kind, "sound") << path;
            EXPECT_TRUE(e.extra == "loop" || e.extra == "once") << path;
        }
    }
}

TEST_F(GeneratedAssets, TileFaceHasTheBoardsAspectAndPicturesAreSquare) {
    for (const char* path : {"Image/tile/face", "Image/tile/back"}) {
        const Entry& face = manifest_.at(path);
        // Width to height is 8 to 9, multiplied crosswise to stay in whole numbers: 80 x 90 gives
        // 720 on both sides.
        EXPECT_EQ(face.width * 9, face.height * 8) << path;
        EXPECT_GE(face.width, 80) << path;
    }
    for (const Entry* e : TilePictures()) {
        EXPECT_EQ(e->width, e->height) << e->path;
        EXPECT_GE(e->width, 80) << e->path;
    }
}

// A picture reduced to n × n: its greyscale over white and its coverage (alpha).
struct Signature {
    std::vector<double> grey, alpha;
};

// Draws the picture onto an n x n surface and returns n * n values for each list, row by row, so
// signatures of the same n can be compared index by index. Both surfaces are released before the
// return, and only the copied numbers leave.
Signature Reduce(const fs::path& file, int n) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(file.string().c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << file;
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
    cairo_t* cr = cairo_create(small);
    // Each axis gets its own factor, so the whole picture fills the small square: a width of 96
    // with n = 24 gives 0.25.
    cairo_scale(cr, double(n) / cairo_image_surface_get_width(png),
                double(n) / cairo_image_surface_get_height(png));
    cairo_set_source_surface(cr, png, 0, 0);
    // The filter belongs to the source pattern, so it has to be set after the source is chosen and
    // before the paint.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo may still hold drawing back; the flush makes it reach the memory that is read directly
    // below.
    cairo_surface_flush(small);
    Signature sig;
    const unsigned char* data = cairo_image_surface_get_data(small);
    // Rows can be padded, so a row begins at y * stride and not at y * 4 * n.
    const int stride = cairo_image_surface_get_stride(small);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // ARGB32 is a native-endian 32-bit word with alpha in the top byte, so shifts on the
            // whole word work on either byte order.
            const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
            const double a = (p >> 24) / 255.0;
            // Premultiplied colour over white.
            const double r = ((p >> 16) & 0xff) / 255.0 + 1 - a, g = ((p >> 8) & 0xff) / 255.0 + 1 - a,
                         b = (p & 0xff) / 255.0 + 1 - a;
            // The weights add up to 1, so grey stays between 0 and 1. A fully transparent pixel
            // gives 1, and black at half coverage gives 0 + 1 - 0.5 = 0.5.
            sig.grey.push_back(0.299 * r + 0.587 * g + 0.114 * b);
            sig.alpha.push_back(a);
        }
    cairo_surface_destroy(small);
    cairo_surface_destroy(png);
    return sig;
}

// Both lists must have the same length, and it must not be zero: the loop indexes b by the size of
// a, and the sum is divided by it.
double MeanAbsDiff(const std::vector<double>& a, const std::vector<double>& b) {
    double diff = 0;
    for (size_t k = 0; k < a.size(); ++k) diff += std::abs(a[k] - b[k]);
    return diff / a.size();
}

// 1 − intersection / union of the two coverages: 0 for the same silhouette.
double SilhouetteDistance(const std::vector<double>& a, const std::vector<double>& b) {
    // The smaller coverage counts as shared and the larger as covered by either, so soft edges
    // count in part. For 1 1 0 0 against 0 1 1 0, both is 1 and either is 3, which gives 2/3.
    double both = 0, either = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        both += std::min(a[k], b[k]);
        either += std::max(a[k], b[k]);
    }
    return 1 - both / either;
}

// The relative luminance of an sRGB channel triple (0..1 each).
double Luminance(double r, double g, double b) {
    // The stored channels are gamma-encoded and have to be made linear before they are weighted.
    // The weights add up to 1, so white has luminance 1 and black 0.
    const auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// Every button face behind its white caption (the rows from 30 % to 75 % of the height, the
// middle 60 % of the width, as the templates place the label) keeps a contrast of 4.5:1.
TEST_F(GeneratedAssets, WhiteCaptionsOnButtonsMeasureFourAndAHalfToOne) {
    for (const char* path :
         {"Image/ui/button/primary", "Image/ui/button/secondary", "Image/ui/button/accent",
          "Image/ui/button/danger", "Image/ui/button/disabled", "Image/ui/card/button_play",
          "Image/ui/card/button_passed", "Image/ui/card/button_hard"}) {
        cairo_surface_t* png =
            cairo_image_surface_create_from_png((AssetDir() / fs::u8path(manifest_.at(path).file)).c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << path;
        const int w = cairo_image_surface_get_width(png), h = cairo_image_surface_get_height(png);
        const int stride = cairo_image_surface_get_stride(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        // 21 is the highest contrast there is, white on black: 1.05 / 0.05. Each measured pixel
        // can only bring it down, so the worst one decides.
        double lowest = 21;
        for (int y = h * 30 / 100; y < h * 75 / 100; ++y)
            for (int x = w * 20 / 100; x < w * 80 / 100; ++x) {
                const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + 4 * x);
                // Cairo stores colours multiplied by alpha, so only a fully opaque pixel holds its
                // true colour.
                if ((p >> 24) != 0xff) continue;  // the rounded ends
                const double l =
                    Luminance(((p >> 16) & 0xff) / 255.0, ((p >> 8) & 0xff) / 255.0, (p & 0xff) / 255.0);
                // White has luminance 1, hence 1.05 on top. To reach 4.5 the face may have a
                // luminance of at most 1.05 / 4.5 - 0.05, about 0.183.
                lowest = std::min(lowest, 1.05 / (l + 0.05));
            }
        cairo_surface_destroy(png);
        EXPECT_GE(lowest, 4.5) << path;
    }
}

TEST_F(GeneratedAssets, TilePicturesDifferClearlyInGreyscaleAndSilhouette) {
    const auto pictures = TilePictures();
    std::vector<Signature> signatures;
    // Built in the order of the pictures, so one index serves both lists when a pair is named
    // below.
    for (const Entry* e : pictures) signatures.push_back(Reduce(AssetDir() / fs::u8path(e->file), 24));
    double closestGrey = 1, closestShape = 1;
    std::string greyPair, shapePair;
    // Starting j after i compares each pair once and never a picture with itself; 24 pictures make
    // 276 pairs.
    for (size_t i = 0; i < signatures.size(); ++i)
        for (size_t j = i + 1; j < signatures.size(); ++j) {
            const std::string pair = pictures[i]->path + " / " + pictures[j]->path;
            const double grey = MeanAbsDiff(signatures[i].grey, signatures[j].grey);
            const double shape = SilhouetteDistance(signatures[i].alpha, signatures[j].alpha);
            if (grey < closestGrey) closestGrey = grey, greyPair = pair;
            if (shape < closestShape) closestShape = shape, shapePair = pair;
        }
    // Equal pictures give 0 for both; a recoloured copy of a picture keeps its silhouette.
    EXPECT_GT(closestGrey, 0.06) << "closest in greyscale: " << greyPair;
    EXPECT_GT(closestShape, 0.1) << "closest silhouettes: " << shapePair;
}

struct Pcm {
    int rate = 0;
    std::vector<int16_t> samples;
};

// Parses a WAV file with the plain 44-byte header and reports each field that differs. The checks
// are EXPECTs because a gtest ASSERT cannot be used in a function that returns a value; a file too
// short for the header gives no samples, which the caller asserts on.
Pcm ReadWav(const fs::path& file) {
    const std::vector<uint8_t> b = ReadBytes(file);
    Pcm pcm;
    EXPECT_GE(b.size(), 44u) << file;
    if (b.size() < 44) return pcm;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << file;
    // The RIFF size leaves out the first 8 bytes, which are the tag and the size field itself.
    EXPECT_EQ(Le32(b, 4), b.size() - 8) << file;
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ") << file;
    EXPECT_EQ(Le16(b, 20), 1) << "PCM " << file;
    EXPECT_EQ(Le16(b, 22), 1) << "mono " << file;
    EXPECT_EQ(Le16(b, 34), 16) << "16-bit " << file;
    pcm.rate = int(Le32(b, 24));
    // Bytes per second for one channel of two-byte samples: a rate of 44100 gives 88200.
    EXPECT_EQ(Le32(b, 28), uint32_t(pcm.rate) * 2) << file;
    // Expecting the tag at 36 means that the sample data follows the format chunk directly, with
    // no other chunk between them.
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data") << file;
    const uint32_t bytes = Le32(b, 40);
    EXPECT_EQ(bytes, b.size() - 44) << file;
    // The bound i + 1 keeps an odd last byte from being read as half a sample. The cast restores
    // the sign, so FF FF becomes -1.
    for (size_t i = 44; i + 1 < b.size(); i += 2) pcm.samples.push_back(int16_t(Le16(b, i)));
    return pcm;
}

// Root mean square as a fraction of full scale: a stretch held at 16384 gives 0.5. The range from
// + count must lie inside s, and count must not be zero.
double Rms(const std::vector<int16_t>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) sum += double(s[i]) * s[i];
    return std::sqrt(sum / count) / 32768;
}

TEST_F(GeneratedAssets, SoundsAreValidWavesAndLoopsJoinQuietly) {
    int loops = 0;
    for (const auto& [path, e] : manifest_) {
        if (e.kind != "sound") continue;
        const Pcm pcm = ReadWav(AssetDir() / fs::u8path(e.file));
        ASSERT_FALSE(pcm.samples.empty()) << path;
        EXPECT_EQ(pcm.rate, e.width) << path;
        EXPECT_EQ(int(pcm.samples.size()), e.height) << path;
        const auto& s = pcm.samples;
        // A hundredth of a second in samples, for example 441 at a rate of 44100.
        const size_t tenMs = pcm.rate / 100;
        // Guarantees that the window at the end, which starts at size - tenMs, lies inside the
        // samples.
        ASSERT_GT(s.size(), 2 * tenMs) << path;
        if (e.extra == "loop") {
            ++loops;
            const double seconds = double(s.size()) / pcm.rate;
            EXPECT_GE(seconds, 20) << path;
            EXPECT_LE(seconds, 30) << path;
            // Near silence at both ends, and no step where the end meets the start.
            EXPECT_LT(std::abs(s.front()) / 32768.0, 0.03) << path;
            EXPECT_LT(std::abs(s.back()) / 32768.0, 0.03) << path;
            // The two limits above are not enough: ends at +0.029 and -0.029 pass both, yet the
            // join would jump by 0.058.
            EXPECT_LT(std::abs(s.back() - s.front()) / 32768.0, 0.01) << path;
            // A single quiet sample could be a zero crossing in loud sound, so the last ten
            // milliseconds are measured as a whole.
            EXPECT_LT(Rms(s, s.size() - tenMs, tenMs), 0.02) << path;
            EXPECT_GT(Rms(s, 0, s.size()), 0.05) << "a loop is audible " << path;
        } else {
            // One-shots start and end at rest, so they never click.
            EXPECT_LT(std::abs(s.front()), 64) << path;
            EXPECT_LT(std::abs(s.back()), 64) << path;
            EXPECT_GT(Rms(s, 0, s.size()), 0.03) << "a clip is audible " << path;
        }
    }
    // Also shows that the loop checks ran at all, since a manifest without loops would skip them.
    EXPECT_EQ(loops, 2);
}

TEST_F(GeneratedAssets, GeneratorMakesTheSameBytesEveryRun) {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    const fs::path out = fs::temp_directory_path() / ("tilestack-assetgen-" + std::to_string(::getpid()));
    // Process ids come round again, so files of an earlier run that broke off are cleared first.
    fs::remove_all(out);
    // The quotes keep paths with spaces together when the shell splits the command.
    const std::string command = std::string("\"") + TILESTACK_ASSETGEN + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Equal manifests mean the same rows in both folders, so going through the entries of one is
    // enough for the files below.
    EXPECT_EQ(ReadBytes(out / "manifest.tsv"), ReadBytes(AssetDir() / "manifest.tsv"));
    for (const auto& [path, e] : manifest_)
        EXPECT_TRUE(ReadBytes(out / fs::u8path(e.file)) == ReadBytes(AssetDir() / fs::u8path(e.file)))
            << path;
    fs::remove_all(out);
}

}  // namespace
