// tilestack-tool lang <file> <language> <key>: the text the game shows for a key, after loading
// the workbook as the localisation table and choosing the language (a language the table does
// not list falls back to its default column, as in the game).

#include <iostream>

#include "core/FileUtils.h"
#include "core/LangConst.h"
#include "tools/Command.h"

namespace {

int Run(const ts::tool::Args& args) {
    if (args.size() != 3) return ts::tool::BadInput("lang", "usage: lang <file> <language> <key>");
    const auto bytes = ts::FileUtils::GetFileBytes(args[0]);
    if (bytes.empty()) return ts::tool::BadInput("lang", "cannot read " + args[0]);
    ts::LangConst::Reset();
    if (auto loaded = ts::LangConst::LoadWorkbook(bytes); !loaded) {
        return ts::tool::BadInput("lang", args[0] + ": " + loaded.error());
    }
    ts::LangConst::ChangeLanguage(args[1]);
    std::cout << ts::LangConst::GetValue(args[2]) << "\n";
    return 0;
}

}  // namespace

TILESTACK_TOOL_COMMAND("lang", "<file> <language> <key>: the localised text of a key in a language", Run);
