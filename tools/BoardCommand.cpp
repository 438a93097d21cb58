// tilestack-tool board (--layout FILE | --sample KEY) [--size WxH] [--width PX] [--level N] [--seed S]
// [--ops LIST] [--screenshot PNG] Plays a layout on the game's own page (board, tray, bag, props) in the
// headless engine on a screen of --size pixels (1080x1920 unless told) and prints one JSON object: the
// grid unit, the screen's size, the level screen's controls ("controls": name → [x, y, w, h] in screen
// pixels, x right and y down), every tile's place (its "rect" in board units from the board's top-left
// corner) and looks, the tray, the bag, the cleared pictures, the undo list, the toasts and sounds so
// far and the level's state. The board is as large as the screen allows unless --width fixes its width
// in reference units.
//
// The layout is the JSON of `GameLevelDataBean`, or a stored sample ("levelKey", "levelData",
// "blockTypeData") whose tiles are dealt pictures round-robin; --sample 80001 or 90020 plays a
// built-in sample in that stored form. --ops is a comma-separated list:
// a tile Id (a real tap at a point where the tile shows), "undo", "moveout", "shuffle" (a press
// of that prop's button, its dialog confirmed, the use granted), "revive" (the game-over panel's
// revive), "resize:WxH" (a new screen size). After the fly-in and after each op the board is left
// to come to rest. With --screenshot the last frame is also written as a PNG.

#include <charconv>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "engine/audio/AudioPlayer.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Folders.h"
#include "game/BoardSimulation.h"
#include "game/GameLevelData.h"
#include "levels/SampleLevels.h"
#include "tools/Command.h"

namespace {

constexpr std::string_view kName = "board";
constexpr std::streamsize kMaxLayoutBytes = 64 << 20;

template <typename T>
bool ParseNumber(const std::string& text, T& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size() && !text.empty();
}

std::vector<std::string> SplitOps(const std::string& list) {
    std::vector<std::string> ops;
    std::string op;
    std::istringstream in(list);
    while (std::getline(in, op, ',')) ops.push_back(op);
    if (!list.empty() && list.back() == ',') ops.emplace_back();
    return ops;
}

bool ParseSize(const std::string& text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!ParseNumber(text.substr(0, x), w) || !ParseNumber(text.substr(x + 1), h)) return false;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
    width = w;
    height = h;
    return true;
}

int RunBoard(const ts::tool::Args& args) {
    std::string layoutFile, sampleKey, opsList, screenshot;
    ts::BoardSimulationOptions options;
    options.boardWidth = 0;  // as large as the screen allows
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) return ts::tool::BadInput(kName, flag + " needs a value");
        const std::string& value = args[++i];
        if (flag == "--layout") {
            layoutFile = value;
        } else if (flag == "--sample") {
            sampleKey = value;
        } else if (flag == "--width") {
            if (!ParseNumber(value, options.boardWidth) ||
                !(options.boardWidth >= 64 && options.boardWidth <= 8192))
                return ts::tool::BadInput(kName, "--width must be a number of pixels from 64 to 8192");
        } else if (flag == "--size") {
            if (!ParseSize(value, options.screenWidth, options.screenHeight))
                return ts::tool::BadInput(kName, "--size must be WxH with sizes from 64 to 8192");
        } else if (flag == "--level") {
            if (!ParseNumber(value, options.level) || options.level < 1)
                return ts::tool::BadInput(kName, "--level must be a whole number from 1");
        } else if (flag == "--seed") {
            uint64_t seed = 0;
            if (!ParseNumber(value, seed)) return ts::tool::BadInput(kName, "--seed must be a whole number");
            options.seed = seed;
        } else if (flag == "--ops") {
            opsList = value;
        } else if (flag == "--screenshot") {
            screenshot = value;
        } else {
            return ts::tool::BadInput(kName, "unknown argument " + flag);
        }
    }
    if (layoutFile.empty() == sampleKey.empty())
        return ts::tool::BadInput(kName, "give either --layout FILE or --sample KEY");
    std::string text;
    if (!sampleKey.empty()) {
        int32_t key = 0;
        if (!ParseNumber(sampleKey, key) ||
            (key != ts::levels::kSmallSampleKey && key != ts::levels::kLargeSampleKey))
            return ts::tool::BadInput(kName, "--sample must be 80001 or 90020");
        text = ts::levels::SampleLevelText(key);
        layoutFile = "sample " + sampleKey;
    } else {
        std::ifstream in(layoutFile, std::ios::binary);
        if (!in) return ts::tool::BadInput(kName, "cannot read " + layoutFile);
        text.assign(std::istreambuf_iterator<char>(in), {});
        if (text.size() > size_t(kMaxLayoutBytes))
            return ts::tool::BadInput(kName, layoutFile + " is too large");
    }
    auto layout = ts::ReadBoardLayout(text);
    if (!layout) return ts::tool::BadInput(kName, layoutFile + ": " + layout.error());

    // Every op is checked before anything runs, so bad input never leaves half a result.
    std::set<std::string> ids;
    for (const auto& layer : layout->LayerDatas)
        for (const auto& item : layer.LayerItems) ids.insert(item.Id);
    const std::vector<std::string> ops = opsList.empty() ? std::vector<std::string>{} : SplitOps(opsList);
    for (const std::string& op : ops) {
        if (op == "undo" || op == "moveout" || op == "shuffle" || op == "revive" || ids.contains(op))
            continue;
        if (op.starts_with("resize:")) continue;  // checked when it runs
        if (op.empty()) return ts::tool::BadInput(kName, "--ops holds an empty operation");
        return ts::tool::BadInput(kName, "unknown operation or tile Id \"" + op + "\"");
    }

    // A headless run: the page's own sounds (a button's click) never open the sound device.
    const ts::Environment env = ts::Environment::System();
    ts::AudioPlayer::InstallShared(std::make_unique<ts::AudioPlayer>(
        std::make_unique<ts::RecordingAudioBackend>(), ts::DefaultResourceFolders(env)));
    options.draw = !screenshot.empty();
    auto sim = ts::BoardSimulation::Create(std::move(*layout), options);
    if (!sim) return ts::tool::BadInput(kName, sim.error());
    if (!(*sim)->Settle())
        return ts::tool::BadInput(kName, "the board did not come to rest after the fly-in");
    for (const std::string& op : ops)
        if (ts::Status status = (*sim)->Run(op); !status) return ts::tool::BadInput(kName, status.error());
    if (!screenshot.empty())
        if (ts::Status status = (*sim)->SaveScreenshot(screenshot); !status)
            return ts::tool::BadInput(kName, "cannot write " + screenshot + ": " + status.error());
    std::cout << (*sim)->ReportJson() << "\n";
    return 0;
}

}  // namespace

TILESTACK_TOOL_COMMAND(
    "board",
    "(--layout FILE | --sample KEY) [--size WxH] [--width PX] [--level N] [--seed S] [--ops LIST] "
    "[--screenshot PNG]: "
    "plays "
    "a layout on the game page headless and prints the board, tray, bag and outcome as JSON",
    RunBoard);
