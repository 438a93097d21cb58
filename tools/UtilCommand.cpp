// tilestack-tool util <function> <args...>: AppUtil's text, link, clipboard, hash and address
// helpers from the command line. Prints one line.

#include <iostream>
#include <optional>
#include <string>

#include "core/AppUtil.h"
#include "tools/Command.h"

namespace {

using ts::AppUtil;
using ts::tool::Args;

constexpr std::string_view kName = "util";

// Splits "--name value" options off the positional arguments.
struct Parsed {
    Args positional;
    // Optional, so an option left out differs from one given as empty text: the defaults in Run
    // apply only to the former, and an empty --prefixes still counts as given.
    std::optional<std::string> lang, text, prefixes;
    // Empty means the options parsed; Run checks it before using the other fields.
    std::string error;
};

// Walks the arguments once, pointing slot at the field an option fills. Options may stand before,
// between or after positional arguments, and a repeated option keeps its last value.
Parsed ParseOptions(const Args& args) {
    Parsed parsed;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::optional<std::string>* slot = arg == "--lang"       ? &parsed.lang
                                           : arg == "--text"     ? &parsed.text
                                           : arg == "--prefixes" ? &parsed.prefixes
                                                                 : nullptr;
        if (!slot) {
            // The length test lets a bare "--" through as a positional argument, as is "-x".
            // Scanning goes on after an unknown option, so a later error replaces this one: "--foo
            // --lang" reports that --lang needs a value.
            if (arg.size() > 2 && arg.starts_with("--")) parsed.error = "unknown option " + arg;
            parsed.positional.push_back(arg);
            continue;
        }
        // Only a missing argument is an error. Whatever follows is taken as the value, so "--lang
        // --text" sets lang to "--text".
        if (i + 1 >= args.size()) {
            parsed.error = arg + " needs a value";
            break;
        }
        *slot = args[++i];
    }
    return parsed;
}

int Run(const Args& args) {
    if (args.empty()) return ts::tool::BadInput(kName, "missing function (see tilestack-tool --help)");
    const std::string function = args[0];
    const Parsed p = ParseOptions(Args(args.begin() + 1, args.end()));
    if (!p.error.empty()) return ts::tool::BadInput(kName, p.error);
    // Counts exactly, so surplus arguments are refused as well as missing ones. Options are not
    // counted, and one that the function has no use for is ignored.
    const auto need = [&](size_t count) { return p.positional.size() == count; };

    if (function == "IsTrueWalletAddress") {
        if (!need(2)) return ts::tool::BadInput(kName, "IsTrueWalletAddress <chain> <address>");
        // A "false" is an answer, not a failure: the exit code is 0 either way, so scripts must
        // read the text.
        std::cout << (AppUtil::IsTrueWalletAddress(p.positional[0], p.positional[1]) ? "true" : "false")
                  << "\n";
        return 0;
    }
    if (function == "MD5Encrypt") {
        if (!need(1)) return ts::tool::BadInput(kName, "MD5Encrypt <text>");
        std::cout << AppUtil::MD5Encrypt(p.positional[0]) << "\n";
        return 0;
    }
    if (function == "GetLangUrl") {
        if (!need(1)) return ts::tool::BadInput(kName, "GetLangUrl <url> [--lang CODE] [--text SHARE_TEXT]");
        std::cout << AppUtil::GetLangUrl(p.positional[0], p.lang.value_or("en-GB"),
                                         p.text.value_or("[N/A:10350]"))
                  << "\n";
        return 0;
    }
    if (function == "PasteboardHandling") {
        // Unlike the options of GetLangUrl, --prefixes has no default here, and the dereference
        // below relies on this check.
        if (!need(1) || !p.prefixes)
            return ts::tool::BadInput(kName, "PasteboardHandling <text> --prefixes \"a,b\"");
        std::cout << AppUtil::PasteboardHandling(p.positional[0], *p.prefixes) << "\n";
        return 0;
    }
    // Reached only after the options parsed, so a bad option is reported ahead of an unknown
    // function name.
    return ts::tool::BadInput(kName, "unknown function '" + function + "'");
}

}  // namespace

TILESTACK_TOOL_COMMAND(
    "util",
    "<IsTrueWalletAddress <chain> <address> | MD5Encrypt <text> | GetLangUrl <url> [--lang CODE] "
    "[--text TEXT] | PasteboardHandling <text> --prefixes \"a,b\">: prints the result",
    Run);
