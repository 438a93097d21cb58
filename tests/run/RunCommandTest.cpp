// The run command's pieces against the real server: scripts/local-server.sh starting, reusing
// and stopping the local server, and a player of the real client logging in to the server's
// ready account through the login form and reaching, through the home page, the game page with
// the level's board.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/AutoplayServer.h"
#include "app/GameApp.h"
#include "app/GameControl.h"
#include "app/SceneUtils.h"
#include "app/ScriptedPlayer.h"
#include "core/UserUtils.h"
#include "engine/core/Engine.h"
#include "engine/driver/HeadlessScreen.h"
#include "engine/headless/HeadlessDriver.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/widgets/LoopListView.h"
#include "game/PanelScript.h"
#include "home/HomePageScript.h"
#include "home/HomePanelCtrlSc.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs scripts/local-server.sh with `command`; its exit status and stdout.
std::pair<int, std::string> Script(const std::string& command) {
    const std::string line =
        "bash '" + std::string(TILESTACK_SOURCE_DIR) + "/scripts/local-server.sh' " + command;
    FILE* pipe = ::popen(line.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return {status, out};
}

class RunCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = fs::temp_directory_path() / ("tilestack-run-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        ::setenv("TILESTACK_DATA_DIR", data.c_str(), 1);
        ::setenv("TILESTACK_BUILD_DIR", TILESTACK_BUILD_DIR, 1);
    }
    void TearDown() override {
        Script("stop");
        fs::remove_all(data);
    }

    fs::path ServerDir() const { return data / "local-server"; }
    int ServerPid() const { return std::stoi(ReadText(ServerDir() / "server.pid")); }

    fs::path data;
};

TEST_F(RunCommandTest, TheServerStartsOnAFreePortReusesItsSecretsAndStops) {
    auto [status, url] = Script("start");
    ASSERT_EQ(status, 0) << url;
    ASSERT_TRUE(url.starts_with("https://127.0.0.1:")) << url;
    EXPECT_NE(url, "https://127.0.0.1:0");
    const std::string secret = ReadText(ServerDir() / "secret");
    const int pid = ServerPid();
    EXPECT_EQ(::kill(pid, 0), 0);
    // The client's settings carry the secret: only the owner may read them.
    const std::string settings = ReadText(ServerDir() / "client.toml");
    EXPECT_NE(settings.find("debug_url = \"" + url + "\""), std::string::npos) << settings;
    EXPECT_NE(settings.find(secret), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat((ServerDir() / "client.toml").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);

    // A second server while one runs is refused, the first one keeps running.
    auto [again, message] = Script("start 2>&1");
    EXPECT_NE(again, 0);
    EXPECT_EQ(::kill(pid, 0), 0);

    EXPECT_EQ(Script("stop").first, 0);
    EXPECT_FALSE(fs::exists(ServerDir() / "server.pid"));
    for (int i = 0; i < 50 && ::kill(pid, 0) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(::kill(pid, 0), 0) << "the server still runs";

    // The next start reuses the secrets and the database.
    auto [second, url2] = Script("start");
    ASSERT_EQ(second, 0) << url2;
    EXPECT_EQ(ReadText(ServerDir() / "secret"), secret);
    EXPECT_TRUE(fs::exists(ServerDir() / "server.db"));
    EXPECT_EQ(Script("stop").first, 0);
    EXPECT_EQ(Script("stop").first, 0) << "stopping a stopped server is no error";
}

TEST_F(RunCommandTest, RunStopsTheServerWhenTheCommandEnds) {
    auto [status, out] = Script("run bash -c 'cat \"$2\" >/dev/null && echo ran' _");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("ran"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(ServerDir() / "server.pid"));
}

TEST_F(RunCommandTest, AnInterruptedRunEndsTheCommandAndStopsTheServer) {
    // The run goes to the background, is told to stop once its server listens (TERM, which
    // the script's Ctrl-C handling takes too), and reports its exit status and the server's pid.
    const std::string log = (data / "run.log").string();
    const std::string script = std::string(TILESTACK_SOURCE_DIR) + "/scripts/local-server.sh";
    fs::create_directories(data);
    const std::string command =
        "bash -c 'bash \"" + script + "\" run bash -c \"exec sleep 60\" >\"" + log +
        "\" 2>&1 & run=$!; for i in $(seq 200); do grep -q \"local server\" \"" + log +
        "\" && break; sleep 0.1; done; cat \"$TILESTACK_DATA_DIR/local-server/server.pid\"; kill -TERM $run; "
        "wait $run; echo $?'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    ::pclose(pipe);
    std::istringstream numbers(out);
    int serverPid = 0, exitStatus = 0;
    ASSERT_TRUE(numbers >> serverPid >> exitStatus) << out;
    EXPECT_EQ(exitStatus, 143);
    EXPECT_NE(::kill(serverPid, 0), 0) << "the server still runs";
    EXPECT_FALSE(fs::exists(ServerDir() / "server.pid"));
}

TEST_F(RunCommandTest, ThePlayerLogsInThroughTheFormAndGoesThroughTheHomePageToTheGamePage) {
    auto [status, url] = Script("start");
    ASSERT_EQ(status, 0) << url;
    const fs::path build = TILESTACK_BUILD_DIR;
    ::setenv("TILESTACK_ASSETS_DIR", (build / "assets/StreamingAssets").c_str(), 1);
    ::setenv("TILESTACK_RESOURCES_DIR",
             ((build / "assets/Resources").string() + ":" + std::string(TILESTACK_SOURCE_DIR) +
              "/assets/Resources")
                 .c_str(),
             1);
    ::setenv("TILESTACK_AUDIO", "silent", 1);

    // The ready account's password is the data folder's, generated there; the server never
    // logs it.
    auto account = ReadPlayerAccount(std::string(kReadyAccount), ServerDir() / "demo-password");
    ASSERT_TRUE(account) << account.error();
    EXPECT_EQ(account->password.size(), 12u);
    EXPECT_EQ(ReadText(ServerDir() / "server.log").find(account->password), std::string::npos);

    GameOptions options;
    options.settings = ServerDir() / "client.toml";
    RegisterClientComponents();
    ASSERT_TRUE(SetUpClient(options));
    {
        Engine engine;
        auto screen = HeadlessScreen::Create(engine, 540, 960, HeadlessDrawing::OnCapture);
        ASSERT_TRUE(screen) << screen.error();
        HeadlessDriver driver(engine);
        InstallClientSystems(engine);
        StartGame(engine);
        ScriptedPlayer::Start(engine, *account, 1);

        bool sawHome = false;  // the home page with its cards, on the way
        const auto onGamePage = [&sawHome] {
            GameControl* control = SceneUtils::GetGameController();
            if (HomePageScript* home = control ? control->GetHomePageScript() : nullptr)
                sawHome = sawHome || (home->initOk && home->homePanelCtrlSc->gridLayout->itemCount() > 0);
            // The loading screen then holds until the board has the level's information.
            return control && control->GamePage && control->GamePage->activeInHierarchy() &&
                   control->HomePage && !control->HomePage->activeInHierarchy();
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (!onGamePage() && std::chrono::steady_clock::now() < deadline) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(UserUtils::IsLogin());
        ScriptedPlayer* player = ScriptedPlayer::Of(engine);
        ASSERT_NE(player, nullptr);
        EXPECT_TRUE(player->usedTheForm()) << "a fresh data folder starts logged out";
        ASSERT_TRUE(onGamePage()) << "the game page did not open: " << player->error();
        EXPECT_TRUE(sawHome) << "the level was started from the home page with the server's cards";
        // The board on it builds the level from the server's layout.
        const auto built = [&engine] {
            GameObject* panel = engine.FindWithTag("IconPanel");
            PanelScript* board = panel ? panel->GetComponent<PanelScript>() : nullptr;
            return board && board->GameLevel == 1 && board->TileCount() > 0;
        };
        while (!built() && std::chrono::steady_clock::now() < deadline) {
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(built()) << "no board of level 1";
    }
    Platform::Install(nullptr);
}

}  // namespace
}  // namespace ts::test
