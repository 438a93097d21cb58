/*
 * Takes the client from its command line to its first scene. Parsed options feed the set-up, which
 * installs the platform and publishes the build settings; systems and services then go onto the
 * engine, and loading the scene closes the sequence. The services are small wrappers around
 * callbacks, through which other code asks the engine for a scene change, a dialog, a music player
 * or the locale. Parsing and set-up report failure through their return value.
 */
#include "app/GameApp.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "account/AccountRegistration.h"
#include "app/AppRegistration.h"
#include "app/MusicPlayer.h"
#include "app/SceneMgr.h"
#include "app/SceneUtils.h"
#include "core/GameManagerle.h"
#include "core/LangConst.h"
#include "core/LangStartChoice.h"
#include "core/SceneData.h"
#include "core/UserUtils.h"
#include "core/Utils.h"
#include "engine/Log.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineComponents.h"
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/resources/SceneManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UIRegistration.h"
#include "engine/ui/UISystem.h"
#include "engine/widgets/WidgetRegistration.h"
#include "engine/widgets/layout/LayoutSystem.h"
#include "game/GameComponents.h"
#include "game/PanelScript.h"
#include "game/dialogs/LevelDialogs.h"
#include "home/HomePageRegistration.h"
#include "home/HomePopupsRegistration.h"
#include "home/TaskDialog.h"
#include "net/HttpRestful.h"
#include "records/account.h"
#include "team/InviteRegistration.h"
#include "team/TeamRegistration.h"
#include "ui/AnimeHelper.h"
#include "ui/SingleTextDialog.h"
#include "ui/UiKit.h"
#include "wallet/WalletRegistration.h"

namespace ts {

namespace {

// from_chars takes no leading space or plus sign and stops at the first non-digit, so the end test
// turns down "3x" and the error test an overflowing number. "0" parses but fails the last test,
// after out has been written: use out only on true.
bool ParseCount(std::string_view text, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= 1;
}

}  // namespace

Result<GameOptions> ParseGameOptions(std::span<const std::string_view> args) {
    GameOptions options;
    std::vector<std::string_view> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Steps i on to the value, and the loop's own ++i then passes it: in "--levels 3 --demo",
        // i goes from 0 to 1 here and to 2 for "--demo". A missing or empty value gives nullopt
        // and leaves i alone.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Returns at once, so later arguments and the rules on combinations go unchecked; an
            // error in an earlier argument has already won.
            options.help = true;
            return options;
        } else if (arg == "--demo") {
            options.demo = true;
        } else if (arg == "--gallery") {
            options.gallery = true;
        } else if (arg == "--autoplay") {
            options.autoplay = true;
        } else if (arg == "--settings") {
            auto v = value();
            if (!v) return Fail("--settings needs a file name");
            options.settings = std::filesystem::path(std::string(*v));
        } else if (arg == "--levels") {
            auto v = value();
            if (!v || !ParseCount(*v, options.levels)) return Fail("--levels needs a number of 1 or more");
        } else if (arg == "--account") {
            auto v = value();
            if (!v) return Fail("--account needs an e-mail address");
            options.account = std::string(*v);
        } else if (arg == "--password-file") {
            auto v = value();
            if (!v) return Fail("--password-file needs a file name");
            options.passwordFile = std::string(*v);
        } else if (arg == "--screenshots") {
            auto v = value();
            if (!v) return Fail("--screenshots needs a folder");
            options.screenshots = std::string(*v);
        } else if (arg == "--server") {
            auto v = value();
            if (!v || !v->starts_with("https://")) return Fail("--server needs an https:// URL");
            // Trailing slashes go, however many: a URL ending in "/api//" is kept ending in
            // "/api".
            options.server = std::string(*v);
            while (options.server.ends_with('/')) options.server.pop_back();
        } else {
            rest.push_back(arg);
        }
    }
    // Arguments not matched above arrive here in their order, so "--frames 10" reaches the
    // runner's parser as two entries. Whether the run is headless is known only after this call,
    // which is why the checks on combinations follow it.
    auto app = ParseAppOptions(rest);
    if (!app) return Fail(app.error());
    options.app = *app;
    if (options.autoplay && !options.app.headless) return Fail("--autoplay runs with --headless only");
    if (!options.autoplay &&
        (options.levels != 1 || !options.screenshots.empty() || !options.server.empty() ||
         !options.account.empty() || !options.passwordFile.empty()))
        return Fail("--levels, --screenshots, --server, --account and --password-file belong to --autoplay");
    if (options.account.empty() != options.passwordFile.empty())
        return Fail("--account and --password-file go together");
    if (options.demo && options.autoplay) return Fail("--demo runs the demo scene alone");
    return options;
}

void RegisterClientComponents() {
    ComponentRegistry& registry = ComponentRegistry::Global();
    RegisterEngineComponents(registry);
    RegisterUIComponents(registry);
    RegisterGraphicsComponents(registry);
    RegisterWidgetComponents(registry);
    RegisterUiKit(registry);
    RegisterAppComponents(registry);
    RegisterLevelDialogs(registry);
    RegisterGameComponents(registry);
    RegisterHomePopups(registry);
    RegisterHomePages(registry);
    RegisterAccountComponents(registry);
    RegisterWalletComponents(registry);
    RegisterTeamComponents(registry);
    RegisterInviteComponents(registry);
}

Status SetUpClient(const GameOptions& options) {
    const Environment env = Environment::System();
    // The platform is made first because its data folder is handed to the settings loader, but it
    // is installed only once the settings have loaded: a failed load ends the set-up with no
    // platform put in place.
    auto platform = Platform::CreateDesktop(env);
    auto settings = Settings::Load(options.settings, platform->folders().persistentData, env);
    if (!settings) return Fail(settings.error());
    Platform::Install(std::move(platform));
    // setenv changes the environment of the whole process and, with 1 as its last argument,
    // replaces a value already there, so this belongs before other threads read the environment.
    if (!options.server.empty()) {
        // The named server for this run only: the settings see it as their environment does.
        ::setenv(SettingEnvironmentName("server.release_url").c_str(), options.server.c_str(), 1);
        ::setenv(SettingEnvironmentName("server.debug_url").c_str(), options.server.c_str(), 1);
        auto named = Settings::Load(options.settings, Platform::Current().folders().persistentData, env);
        if (!named) return Fail(named.error());
        settings = std::move(named);
    }
    // Checks the settings that will really be used, after any reload; if they are refused, they
    // are not published through Utils.
    if (Status transport = HttpRestful::CheckSettings(*settings); !transport) return transport;
    // Both switches must be on. They are read here because the next statement moves the settings
    // out.
    Log::SetDebugEnabled(settings->DebugMode() && settings->DebugLog());
    Utils::SetBuildSettings(std::move(*settings));
    return {};
}

void InstallClientSystems(Engine& engine) {
    LayoutSystem::Install(engine);
    SceneManager::Install(engine);
    AnimeHelper::ProvidePageSlides(engine);
    engine.services().Provide<SceneChanger>(
        std::make_unique<SceneChanger>(SceneChanger{[](std::string_view scene) {
            SceneMgr::GetInstanse().ToNewScene(std::string(scene), std::nullopt);
        }}));
    engine.services().Provide<SceneDataSource>(std::make_unique<SceneDataSource>(
        SceneDataSource{[] { return SceneMgr::GetInstanse().ReadSceneData(); }}));
    // A login the server no longer accepts: say why, and log out when the player has read it.
    engine.services().Provide<LoginExpiredHandler>(
        std::make_unique<LoginExpiredHandler>(LoginExpiredHandler{[](const std::string& msg) {
            SingleTextDialog::ShowText(
                msg, [] { UserUtils::ClearLoginInfo(false); }, Tags::LoadingCanvas);
        }}));
    // The board's earning tasks: the task dialog and the share dialogs it leads to, each share
    // followed by a fresh balance on the board.
    engine.services().Provide<TaskDialogOpener>(std::make_unique<TaskDialogOpener>(
        TaskDialogOpener{[](PanelScript& board, std::vector<TandleTaskDataBean> tasks) {
            // The board may be gone by the time the dialogs are done, so the callback holds a Ref
            // and then does nothing. GameLevel is read when the callback runs, giving the level of
            // that moment.
            Ref<PanelScript> ref = &board;
            TaskDialog::Offer(std::move(tasks), [ref] {
                if (PanelScript* b = ref.Get()) b->RefreshDiamondBalance(b->GameLevel);
            });
        }}));
    engine.services().Provide<MusicPlayerFactory>(std::make_unique<MusicPlayerFactory>(MusicPlayerFactory{[] {
        // The callbacks refer to the shared audio object, not to a local one, so they stay valid
        // after the factory returns. Players made here drive the same backend: pausing one pauses
        // the music of another.
        AudioPlayer& audio = AudioPlayer::Shared();
        return std::make_unique<StreamMusicPlayer>(
            MusicStream{.start =
                            [&audio](const std::string& clip) {
                                // A clip with no file makes start return false before any music is
                                // asked of the backend.
                                const std::filesystem::path file = audio.FindClip(clip);
                                return !file.empty() && audio.backend().PlayMusic({clip, file}, true);
                            },
                        .pause = [&audio] { audio.backend().PauseMusic(); },
                        .resume = [&audio] { audio.backend().ResumeMusic(); },
                        .stop = [&audio] { audio.backend().StopMusic(); }});
    }}));
}

void StartGame(Engine& engine) {
    RegisterAppComponents(ComponentRegistry::Global());
    engine.services().Provide<LanguageSettingWriter>(
        std::make_unique<LanguageSettingWriter>(LanguageSettingWriter{
            [](const std::string& language) { UserUtils::SaveLanguageSetting(language); }}));
    // The platform is looked up at each call, so it has to be installed by the time a locale is
    // asked for.
    engine.services().Provide<DeviceLocaleProvider>(std::make_unique<DeviceLocaleProvider>(
        DeviceLocaleProvider{[] { return Platform::Current().Device().Locale(); }}));
    UISystem::Install(engine);
    // Loaded last, so components that wake with the scene find the services and the UI system in
    // place.
    engine.LoadScene(std::string(kFirstScene));
}

}  // namespace ts
