/*
 * Exercises a preference store backed by a JSON file: round trips, saving on destruction, file
 * modes, failed saves and damaged input. Values are mostly written through one FilePreferenceStore
 * and read back through a second one on the same path, so what is checked has passed through the
 * disk and not just the first object's memory. Each test declares its folder before its stores, so
 * the stores are destroyed first and a last save still finds the folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/PrivateFiles.h"
#include "tests/platform/TempFolder.h"

namespace ts {
namespace {

// A file without a readable value gives "<missing>", so a comparison fails with a legible text.
std::string ReadFile(const std::filesystem::path& file) {
    return ReadWholeFile(file).value_or("<missing>");
}

// The temporary stream closes at the end of the statement, so the contents are on disk before a
// store opens the file. Binary mode and the view's length keep every byte, NUL included.
void WriteFile(const std::filesystem::path& file, std::string_view contents) {
    std::ofstream(file, std::ios::binary) << contents;
}

// Drops the file type bits: a regular file's 0100600 becomes 0600. If stat fails, the failure is
// recorded and the zeroed struct gives 0.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(PreferenceStore, PersistsAcrossInstances) {
    test::TempFolder folder;
    const auto file = folder / "prefs.json";
    // The NUL is added as a char because a literal converted from const char* would end there.
    const std::string awkward = std::string("quote \" slash \\ line\nbreak nul ") + '\0' + " 中文 🎲";
    {
        FilePreferenceStore prefs(file);
        prefs.SetString("Token", "abc123");
        prefs.SetString("Language-setting", "zh-CN");
        prefs.SetString("Awkward", awkward);
        prefs.SetInt("FirstInstall", 0);
        // The smallest 32-bit int, written as a subtraction because 2147483648 alone does not fit
        // an int.
        prefs.SetInt("Low", -2147483647 - 1);
        prefs.SetString("Replaced", "text");
        prefs.SetInt("Replaced", 7);  // a key holds one kind of value
        prefs.SetString("Gone", "x");
        prefs.DeleteKey("Gone");
        // Saved explicitly to see the status, which a destructor could not return.
        ASSERT_TRUE(prefs.Save().ok());
    }
    FilePreferenceStore again(file);
    EXPECT_EQ(again.GetString("Token"), "abc123");
    EXPECT_EQ(again.GetString("Language-setting", "en-GB"), "zh-CN");
    EXPECT_EQ(again.GetString("Awkward"), awkward);
    // The default differs from the stored 0, so a zero mistaken for an absent value would show up
    // as 1.
    EXPECT_EQ(again.GetInt("FirstInstall", 1), 0);
    EXPECT_EQ(again.GetInt("Low"), -2147483647 - 1);
    EXPECT_EQ(again.GetInt("Replaced"), 7);
    EXPECT_EQ(again.GetString("Replaced", "fallback"), "fallback");  // the other kind reads as absent
    EXPECT_TRUE(again.HasKey("Replaced"));
    EXPECT_FALSE(again.HasKey("Gone"));
    EXPECT_EQ(again.GetInt("Missing", 1), 1);
    EXPECT_EQ(again.GetString("Missing", "default"), "default");

    again.DeleteAll();
    ASSERT_TRUE(again.Save().ok());
    EXPECT_TRUE(FilePreferenceStore(file).values().empty());
}

// Nothing calls Save here: the temporary store dies at the end of its statement, and the value
// must be in the file by then.
TEST(PreferenceStore, SavesPendingChangesWhenDestroyed) {
    test::TempFolder folder;
    const auto file = folder / "prefs.json";
    { FilePreferenceStore(file).SetInt("VibrateIsEnable", 1); }
    EXPECT_EQ(FilePreferenceStore(file).GetInt("VibrateIsEnable"), 1);
}

TEST(PreferenceStore, FileAndFolderArePrivateWhateverTheUmask) {
    test::TempFolder folder;
    const auto nested = folder / "data" / "tilestack";
    // With no bits masked, files and folders get exactly the modes the store asks for. The umask
    // belongs to the whole process, so it is put back before the modes are checked.
    mode_t previous = ::umask(0);
    {
        FilePreferenceStore prefs(nested / "prefs.json");
        prefs.SetString("Token", "secret-token");
        // EXPECT and not ASSERT: an early return would skip restoring the umask.
        EXPECT_TRUE(prefs.Save().ok());
    }
    ::umask(previous);
    EXPECT_EQ(ModeOf(nested), 0700u);
    // The parent folder is created by the same save and must be just as private as the innermost
    // one.
    EXPECT_EQ(ModeOf(folder / "data"), 0700u);
    EXPECT_EQ(ModeOf(nested / "prefs.json"), 0600u);
}

TEST(PreferenceStore, FailedSaveKeepsThePreviousFileAndTheChanges) {
    test::TempFolder folder;
    const auto file = folder / "prefs.json";
    FilePreferenceStore prefs(file);
    prefs.SetString("Token", "first");
    ASSERT_TRUE(prefs.Save().ok());
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs.json.tmp"));
    const std::string saved = ReadFile(file);

    // A folder where the temporary file must go makes the write fail before the rename.
    std::filesystem::create_directory(folder / "prefs.json.tmp");
    prefs.SetString("Token", "second");
    Status failed = prefs.Save();
    EXPECT_FALSE(failed.ok());
    EXPECT_NE(failed.error().find("prefs.json.tmp"), std::string::npos) << failed.error();
    EXPECT_EQ(ReadFile(file), saved);
    // Still dirty, so "second" counts as unsaved and the later Save writes it.
    EXPECT_TRUE(prefs.dirty());

    std::filesystem::remove(folder / "prefs.json.tmp");
    ASSERT_TRUE(prefs.Save().ok());
    EXPECT_EQ(FilePreferenceStore(file).GetString("Token"), "second");
}

// The cut-off temporary file is what a run stopped in mid-write would leave. Loading must ignore
// it, and the next save must get past it.
TEST(PreferenceStore, LeftoverTemporaryFileDoesNotMatter) {
    test::TempFolder folder;
    WriteFile(folder / "prefs.json", R"({"Token":"kept"})");
    WriteFile(folder / "prefs.json.tmp", R"({"Token":"half-writ)");
    FilePreferenceStore prefs(folder / "prefs.json");
    EXPECT_EQ(prefs.GetString("Token"), "kept");
    prefs.SetInt("FirstInstall", 0);
    ASSERT_TRUE(prefs.Save().ok());
    EXPECT_EQ(FilePreferenceStore(folder / "prefs.json").GetString("Token"), "kept");
}

struct DamagedCase {
    const char* name;
    std::string contents;
    bool damaged;                        // the whole file is unreadable
    MemoryPreferenceStore::Values kept;  // what survives
};

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedFile, ReadsAsEmptyOrDropsWhatItCannotRead) {
    const DamagedCase& c = GetParam();
    test::TempFolder folder;
    const auto file = folder / "prefs.json";
    WriteFile(file, c.contents);

    FilePreferenceStore prefs(file);
    EXPECT_EQ(prefs.values(), c.kept);
    // The damaged original is kept aside, and the next save writes a sound file.
    EXPECT_EQ(std::filesystem::exists(folder / "prefs.json.damaged"), c.damaged);
    if (c.damaged) {
        EXPECT_EQ(ReadFile(folder / "prefs.json.damaged"), c.contents);
    }
    prefs.SetString("Token", "new");
    ASSERT_TRUE(prefs.Save().ok());
    EXPECT_EQ(FilePreferenceStore(file).GetString("Token"), "new");
}

// The last argument turns each name into a test name suffix, so names must be unique and made of
// letters and digits. The Garbage bytes carry their length, 9, because a plain C string would stop
// at the NUL after six; the literal is split since \x7f would otherwise swallow the E. WrongTypes
// is valid JSON, so nothing is set aside, but only two of its eight keys survive: 4294967296 is
// 2^32 and too large for an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(DamagedCase{"Empty", "", true, {}},
                      DamagedCase{"Truncated", R"({"Token":"abc","FirstIns)", true, {}},
                      DamagedCase{"CutInsideText", "{\"Token\":\"ab", true, {}},
                      DamagedCase{"Garbage",
                                  std::string("\x7f"
                                              "ELF\x02\x01\x00\xff\xfe",
                                              9),
                                  true,
                                  {}},
                      DamagedCase{"NotAnObject", R"([1, 2, 3])", true, {}},
                      DamagedCase{"TextAfterTheObject", R"({"Token":"abc"} {"Token":"xyz"})", true, {}},
                      DamagedCase{"InvalidUtf8", "{\"Token\":\"\xc3\x28\"}", true, {}},
                      DamagedCase{"WrongTypes",
                                  R"({"Token":"abc","Flag":true,"Ratio":1.5,"Big":4294967296,"None":null,)"
                                  R"("Obj":{"a":1},"List":[1],"FirstInstall":0})",
                                  false,
                                  {{"Token", std::string("abc")}, {"FirstInstall", 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts
