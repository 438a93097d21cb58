/*
 * Builds the server's options from the command line and the [server] table of a TOML file, and
 * holds the help text. ParseServerOptions walks the arguments and hands each named value to Apply,
 * noting the names it has seen; ApplyFile then sends the file's remaining entries through the same
 * Apply, so both sources share one set of checks. Rules that involve several options are tested
 * last, when both sources have been read. The first failure ends the parse and its message is
 * returned to the caller.
 */
#include "server/ServerOptions.h"

#include <toml++/toml.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace ts::server {
namespace {

// Both bounds are inclusive. from_chars takes no leading space or "+", and it stops at the first
// character that is no digit, so the comparison with the text's end is what refuses "12x". Empty
// text and numbers too big for an int come back as an error code. All of these cases give the same
// message, which names the flag and the range.
Result<int> ParseInt(const std::string& flag, const std::string& text, int low, int high) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return Fail(flag + ": expected a whole number from " + std::to_string(low) + " to " +
                    std::to_string(high) + ", got '" + text + "'");
    }
    return value;
}

Status SetListen(ServerOptions& options, const std::string& text) {
    const auto colon = text.rfind(':');
    // The last colon separates the port, since an IPv6 host has colons of its own: "[::1]:8443"
    // splits into "[::1]" and "8443". A colon at position 0 would mean an empty host and is
    // refused.
    if (colon == std::string::npos || colon == 0)
        return Fail("--listen: expected HOST:PORT, got '" + text + "'");
    std::string host = text.substr(0, colon);
    // The brackets only belong to the HOST:PORT notation. They are dropped here because
    // ListensOnLoopback compares the host with a plain "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    auto port = ParseInt("--listen", text.substr(colon + 1), 0, 65535);
    if (!port) return Fail(port.error());
    // Host and port are stored together once both are valid, so a bad port leaves the earlier
    // address in place.
    options.listenHost = host;
    options.listenPort = *port;
    return {};
}

// "COUNT/SECONDS", e.g. "5/900".
Status SetLimit(std::pair<int, int>& limit, const std::string& flag, const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) return Fail(flag + ": expected COUNT/SECONDS, got '" + text + "'");
    // "5/900" becomes {5, 900}. Only the first slash splits, so in "5/900/1" the second part is
    // "900/1", which ParseInt refuses. The window is at least one second and at most 7 * 86400 =
    // 604800, a week; the count may be 0.
    auto count = ParseInt(flag, text.substr(0, slash), 0, 1'000'000);
    if (!count) return Fail(count.error());
    auto seconds = ParseInt(flag, text.substr(slash + 1), 1, 7 * 86400);
    if (!seconds) return Fail(seconds.error());
    limit = {*count, *seconds};
    return {};
}

Status ReadFileInto(std::string& out, const std::string& name, const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail("--" + name + ": cannot read " + path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Editors and shell commands usually end a file with a line break, which would otherwise
    // become part of the secret. Only line breaks and spaces at the end are removed; leading ones
    // and those inside the text stay.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    out = std::move(text);
    return {};
}

// A key file of hex digits (at least 64: 32 bytes), read into its bytes.
Status ReadHexKeyFile(std::string& out, const std::string& name, const std::string& path) {
    std::string text;
    if (auto status = ReadFileInto(text, name, path); !status) return status;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // The length is that of the trimmed text. It must be even because the loop below reads digits
    // in pairs and takes text[i + 1] without a further check. 64 digits give 32 bytes, and the
    // upper bound of 1024 gives 512.
    if (text.size() < 64 || text.size() % 2 != 0 || text.size() > 1024)
        return Fail("--" + name + ": " + path + " must hold 64 to 1024 hex digits");
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = digit(text[i]), low = digit(text[i + 1]);
        if (high < 0 || low < 0) return Fail("--" + name + ": " + path + " must hold hex digits only");
        // The first digit of a pair is the high half: "a7" gives 10 * 16 + 7 = 167. The bytes are
        // collected apart from `out`, which is replaced only after the last pair has proved valid.
        bytes.push_back(static_cast<char>(high * 16 + low));
    }
    out = std::move(bytes);
    return {};
}

// Applies one named setting, from the command line or the settings file.
Status Apply(ServerOptions& options, const std::string& name, const std::string& value) {
    // `name` comes without its dashes. Branches that take plain text store it unchecked; the
    // others return a message naming the flag. Some names write the same option, as "db" and
    // "store" both do with options.store, and then the one applied last stands. A name with no
    // branch here ends in the "unknown setting" failure.
    if (name == "db") {
        if (value.empty()) return Fail("--db: expected FILE");
        options.store = StoreLocation::SqliteFile(value);
    } else if (name == "store") {
        // The scheme is required before the text reaches StoreLocation::Parse, so a bare path such
        // as "game.db" is refused under --store and has to be given with --db or as
        // "sqlite:game.db".
        if (!value.starts_with("sqlite:") && !value.starts_with("postgresql:") &&
            !value.starts_with("postgres:"))
            return Fail("--store: expected sqlite:PATH or postgresql://…, got '" + value + "'");
        auto store = StoreLocation::Parse(value);
        if (!store) return Fail("--store: " + store.error());
        options.store = std::move(*store);
    } else if (name == "listen")
        return SetListen(options, value);
    else if (name == "cert")
        options.cert = value;
    else if (name == "key")
        options.key = value;
    else if (name == "secret")
        options.secret = value;
    else if (name == "iv")
        options.iv = value;
    else if (name == "secret-file" || name == "iv-file" || name == "code-key-file") {
        // Read from a file so the value never shows in the process list.
        std::string& target = name == "secret-file" ? options.secret
                              : name == "iv-file"   ? options.iv
                                                    : options.codeKey;
        // Only three names get into this branch, so the last arm of the choice above stands for
        // "code-key-file". The value is a path here, and the option receives the trimmed content
        // of that file.
        return ReadFileInto(target, name, value);
    } else if (name == "demo-password-file") {
        auto status = ReadFileInto(options.demoPassword, name, value);
        if (!status) return status;
        // The length is tested after ReadFileInto has trimmed the end, so a closing line break
        // does not count towards the 6 to 128.
        if (options.demoPassword.size() < 6 || options.demoPassword.size() > 128)
            return Fail("--demo-password-file: the password must have 6 to 128 characters");
    } else if (name == "code-key")
        options.codeKey = value;
    else if (name == "coin-key-file")
        return ReadHexKeyFile(options.coinKey, name, value);
    else if (name == "auto-settle") {
        // 0 is allowed and means off: the loopback rule in ParseServerOptions is applied only to
        // values above 0. The upper bound is a week in seconds.
        auto v = ParseInt("--auto-settle", value, 0, 7 * 86400);
        if (!v) return Fail(v.error());
        options.autoSettleSeconds = *v;
    } else if (name == "settle-withdrawal" || name == "reject-withdrawal") {
        // Ids start at 1, and the upper bound of 2,000,000,000 stays below the largest 32-bit int,
        // 2,147,483,647.
        auto v = ParseInt("--" + name, value, 1, 2'000'000'000);
        if (!v) return Fail(v.error());
        // There is one `command` field for all operator commands, so when several are given the
        // last one applied is the one that is kept.
        options.command = name == "settle-withdrawal" ? OperatorCommand::SettleWithdrawal
                                                      : OperatorCommand::RejectWithdrawal;
        options.withdrawalId = *v;
    } else if (name == "simulate-deposit") {
        if (value.empty() || value.size() > 128)
            return Fail("--simulate-deposit: expected a deposit address");
        options.command = OperatorCommand::SimulateDeposit;
        options.depositAddress = value;
    } else if (name == "deposit-amount")
        options.depositAmount = value;
    else if (name == "transfer-id")
        options.transferId = value;
    else if (name == "deposit-coin")
        options.depositCoin = value;
    else if (name == "idp-key-file" || name == "idp-public-key-file") {
        auto status =
            ReadFileInto(name == "idp-key-file" ? options.idpKey : options.idpPublicKey, name, value);
        if (!status) return status;
        auto& pem = name == "idp-key-file" ? options.idpKey : options.idpPublicKey;
        // ReadFileInto has removed the line break at the end of the file. PEM is a format of
        // lines, so one is put back and the END line is complete again, however many the file had.
        pem.push_back('\n');
    } else if (name == "idp-issuer") {
        // The prefix test comes first and proves the value is not empty, which value.back() needs.
        // A trailing slash is refused because paths are added to this base: the usage text names
        // URL/google and URL/facebook, which would otherwise get a double slash.
        if (!value.starts_with("https://") || value.size() > 200 || value.back() == '/')
            return Fail("--idp-issuer: expected https://HOST[:PORT][/PATH] without a trailing slash, got '" +
                        value + "'");
        options.idpIssuer = value;
    } else if (name == "idp-client-id") {
        if (value.empty() || value.size() > 128) return Fail("--idp-client-id: expected 1 to 128 characters");
        options.idpClientId = value;
    } else if (name == "public-url") {
        // rfind with position 0 can match only at the start, so this is a prefix test like
        // starts_with. As with the issuer, the order of the tests keeps back() away from an empty
        // text.
        if (value.rfind("https://", 0) != 0 || value.size() > 200 || value.back() == '/')
            return Fail("--public-url: expected https://HOST[:PORT] without a trailing slash, got '" + value +
                        "'");
        options.publicUrl = value;
    } else if (name == "config")
        options.config = value;
    else if (name == "fixed-picture-code")
        options.fixedPictureCode = value;
    else if (name == "timestamp-window") {
        auto v = ParseInt("--timestamp-window", value, 1, 86400);
        if (!v) return Fail(v.error());
        options.timestampWindowSeconds = *v;
    } else if (name == "session-days") {
        auto v = ParseInt("--session-days", value, 1, 3650);
        if (!v) return Fail(v.error());
        options.sessionDays = *v;
    } else if (name == "max-body") {
        // The bounds are 1 KiB and 16 * 1024 * 1024 = 16,777,216 bytes. As the value is always
        // positive, the conversion to size_t below cannot turn a negative number into a huge
        // limit.
        auto v = ParseInt("--max-body", value, 1024, 16 * 1024 * 1024);
        if (!v) return Fail(v.error());
        options.maxBodyBytes = static_cast<std::size_t>(*v);
    } else if (name == "threads") {
        auto v = ParseInt("--threads", value, 1, 256);
        if (!v) return Fail(v.error());
        options.threads = *v;
    } else if (name == "queue") {
        auto v = ParseInt("--queue", value, 0, 100'000);
        if (!v) return Fail(v.error());
        options.queueLimit = *v;
    } else if (name == "max-connections") {
        auto v = ParseInt("--max-connections", value, 1, 1'000'000);
        if (!v) return Fail(v.error());
        options.maxConnections = *v;
    } else if (name == "request-deadline") {
        auto v = ParseInt("--request-deadline", value, 100, 600'000);
        if (!v) return Fail(v.error());
        options.requestDeadlineMs = *v;
    } else if (name == "keep-alive") {
        auto v = ParseInt("--keep-alive", value, 1, 3600);
        if (!v) return Fail(v.error());
        options.keepAliveSeconds = *v;
    } else if (name == "trusted-proxy") {
        // The list is replaced, not extended: a second --trusted-proxy discards the addresses of
        // the first.
        options.trustedProxies.clear();
        for (std::size_t start = 0; start <= value.size();) {
            // When no comma is left, find returns npos, which min turns into the end of the text,
            // so the last address needs no case of its own.
            const auto comma = std::min(value.find(',', start), value.size());
            std::string address = value.substr(start, comma - start);
            while (!address.empty() && address.front() == ' ') address.erase(0, 1);
            while (!address.empty() && address.back() == ' ') address.pop_back();
            if (address.empty()) return Fail("--trusted-proxy: expected ADDR[,ADDR], got '" + value + "'");
            options.trustedProxies.push_back(std::move(address));
            start = comma + 1;
        }
    } else if (name == "hash-threads" || name == "hash-queue" || name == "pass-attempts" ||
               name == "prune-interval" || name == "abandoned-play-hours" ||
               name == "keep-failed-plays-days" || name == "seed-players") {
        // Where a checked number goes and its inclusive bounds. The table of these lets several
        // int settings share one parse and one assignment.
        struct Range {
            int* target;
            int low, high;
        };
        // Built on each call because its pointers lead into the `options` passed in this time; a
        // static table would keep pointing at the object of the first call.
        const std::map<std::string, Range> ranges = {
            {"hash-threads", {&options.hashThreads, 1, 64}},
            {"hash-queue", {&options.hashQueue, 0, 1024}},
            {"pass-attempts", {&options.passAttempts, 1, 100}},
            {"prune-interval", {&options.pruneIntervalSeconds, 0, 86400}},
            {"abandoned-play-hours", {&options.abandonedPlayHours, 1, 24 * 365}},
            {"keep-failed-plays-days", {&options.keepFailedPlaysDays, 1, 3650}},
            {"seed-players", {&options.seedPlayers, 0, 20}},
        };
        // at() throws for a missing key, so each name in the condition of this branch must have a
        // row in the table. A new setting of this kind has to be added to both, and to
        // kValueFlags.
        const Range& range = ranges.at(name);
        auto v = ParseInt("--" + name, value, range.low, range.high);
        if (!v) return Fail(v.error());
        *range.target = *v;
    } else if (name.rfind("limit-", 0) == 0) {
        // The branch is chosen by the "limit-" prefix alone, so a misspelled name such as
        // "limit-login" also gets here. The lookup below then answers it with the same message as
        // other unknown settings.
        const std::map<std::string, std::pair<int, int>*> limits = {
            {"limit-login-account", &options.limitLoginAccount},
            {"limit-login-device", &options.limitLoginDevice},
            {"limit-login-address", &options.limitLoginAddress},
            {"limit-codes-device", &options.limitCodesDevice},
            {"limit-codes-address", &options.limitCodesAddress},
            {"limit-registrations-address", &options.limitRegistrationsAddress},
        };
        auto it = limits.find(name);
        if (it == limits.end()) return Fail("unknown setting '" + name + "' (see --help)");
        return SetLimit(*it->second, "--" + name, value);
    } else {
        return Fail("unknown setting '" + name + "' (see --help)");
    }
    return {};
}

// The names that may be written as "--name value". A setting that has a branch in Apply but is
// missing here would work as "--name=value" and in the settings file, yet be refused as an unknown
// flag when its value is a separate argument. Both places must therefore be kept in step.
const std::set<std::string> kValueFlags = {"db",
                                           "store",
                                           "listen",
                                           "cert",
                                           "key",
                                           "secret",
                                           "iv",
                                           "secret-file",
                                           "iv-file",
                                           "config",
                                           "fixed-picture-code",
                                           "timestamp-window",
                                           "session-days",
                                           "max-body",
                                           "threads",
                                           "code-key",
                                           "code-key-file",
                                           "demo-password-file",
                                           "idp-key-file",
                                           "idp-public-key-file",
                                           "idp-issuer",
                                           "idp-client-id",
                                           "public-url",
                                           "hash-threads",
                                           "hash-queue",
                                           "pass-attempts",
                                           "prune-interval",
                                           "abandoned-play-hours",
                                           "keep-failed-plays-days",
                                           "seed-players",
                                           "limit-login-account",
                                           "limit-login-device",
                                           "limit-login-address",
                                           "limit-codes-device",
                                           "limit-codes-address",
                                           "limit-registrations-address",
                                           "queue",
                                           "max-connections",
                                           "request-deadline",
                                           "keep-alive",
                                           "trusted-proxy",
                                           "coin-key-file",
                                           "auto-settle",
                                           "settle-withdrawal",
                                           "reject-withdrawal",
                                           "simulate-deposit",
                                           "deposit-amount",
                                           "transfer-id",
                                           "deposit-coin"};

// `given` holds the names already set on the command line, compared by exact name. Entries are
// applied one by one and the first bad one ends the work, so after a failure `options` may be
// partly changed; ParseServerOptions then drops it and returns only the error.
Status ApplyFile(ServerOptions& options, const std::set<std::string>& given) {
    toml::table table;
    try {
        // The library reports bad syntax by throwing. The exception is turned into a failure that
        // starts with path and line, as in "server.toml:12: ...", so callers have one kind of
        // error to handle.
        table = toml::parse_file(options.config);
    } catch (const toml::parse_error& error) {
        const auto& where = error.source().begin;
        return Fail(options.config + ":" + std::to_string(where.line) + ": " +
                    std::string(error.description()));
    }
    // The pointer leads into `table`, which must outlive the loop. A file without [server] is
    // valid, since it may hold only the economy and content tables, and then leaves the options as
    // they are.
    const toml::table* server = table["server"].as_table();
    if (!server) return {};
    for (const auto& [key, node] : *server) {
        const std::string name(key.str());
        // "config" is skipped because the file being read was chosen by it; a settings file cannot
        // lead on to another one.
        if (given.count(name) || name == "config") continue;
        std::string value;
        // Numbers are turned back into text so that `threads = 8` and `threads = "8"` both reach
        // Apply as "8" and meet the same range check. An array has no such value and is refused,
        // so a list of proxies is written as one text with commas.
        if (auto text = node.value<std::string>())
            value = *text;
        else if (auto number = node.value<int64_t>())
            value = std::to_string(*number);
        else
            return Fail(options.config + ": [server] " + name + " must be a text or a whole number");
        if (auto status = Apply(options, name, value); !status)
            return Fail(options.config + ": " + status.error());
    }
    return {};
}

}  // namespace

// Compares the text of the host only and looks up no name. It relies on SetListen having removed
// the brackets of an IPv6 address. ParseServerOptions uses it to restrict simulated deposits,
// automatic settling and the fixed picture code, so a change here changes where those three are
// allowed.
bool ServerOptions::ListensOnLoopback() const {
    return listenHost == "localhost" || listenHost == "::1" || listenHost.rfind("127.", 0) == 0;
}

Result<ServerOptions> ParseServerOptions(const std::vector<std::string>& args) {
    ServerOptions options;
    std::set<std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Returns at once: later arguments are not looked at and no required option is asked for.
        // An argument before it that is wrong still fails first.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        }
        // These flags take no value and are matched as whole arguments. "--init=1" does not match,
        // goes on to Apply as the name "init" and is refused there as an unknown setting.
        if (arg == "--init" || arg == "--audit") {
            (arg == "--init" ? options.init : options.audit) = true;
            continue;
        }
        if (arg == "--list-withdrawals") {
            options.command = OperatorCommand::ListWithdrawals;
            continue;
        }
        // There are no positional arguments. The value of a flag never gets here, because the step
        // that reads it also moves `i` past it.
        if (arg.rfind("--", 0) != 0) return Fail("unexpected argument '" + arg + "' (see --help)");
        std::string name = arg.substr(2);
        std::string value;
        // Only the first "=" separates, so a value may contain more of them: "--secret=abc=" gives
        // the name "secret" and the value "abc=", which keeps Base64 padding whole.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
        } else {
            // Checked before the next argument is taken, so a misspelled flag is reported itself
            // and does not swallow what follows it. After this check the next argument is the
            // value whatever it looks like, even if it begins with dashes.
            if (!kValueFlags.count(name)) return Fail("unknown flag '" + arg + "' (see --help)");
            if (i + 1 >= args.size()) return Fail(arg + " needs a value");
            value = args[++i];
        }
        if (auto status = Apply(options, name, value); !status) return Fail(status.error());
        // Recorded for ApplyFile, which leaves these names alone. A flag given twice is simply
        // applied twice, so its last value stands unless the setting says otherwise.
        given.insert(name);
    }
    // The file is read only after the last argument, because --config may stand anywhere on the
    // command line and ApplyFile needs the complete set of given names.
    if (!options.config.empty()) {
        if (auto status = ApplyFile(options, given); !status) return Fail(status.error());
    }
    // Tested after the file, which may name the store. Every mode except --help needs one.
    if (options.store.empty()) return Fail("--db FILE or --store STORE is required");
    if (options.init && options.audit) return Fail("--init and --audit exclude each other");
    // Operator commands are settled in this block and return from it, so they need no certificate,
    // key or secret. Only a simulated deposit has further conditions: its amount, its transfer id
    // and a loopback listen address, which is tested even though the command itself prints and
    // exits.
    if (options.command != OperatorCommand::None) {
        if (options.init || options.audit) return Fail("an operator command excludes --init and --audit");
        if (options.command == OperatorCommand::SimulateDeposit) {
            if (options.depositAmount.empty() || options.transferId.empty())
                return Fail("--simulate-deposit needs --deposit-amount COINS and --transfer-id ID");
            // A simulated deposit stands in for a chain's transfer: never on a server that serves
            // real players.
            if (!options.ListensOnLoopback())
                return Fail(
                    "--simulate-deposit is only allowed when the server listens on a loopback address");
        }
        return options;
    }
    // Creating and checking a store need none of the settings below, which matter only to a server
    // that takes connections.
    if (options.init || options.audit) return options;
    // The values are tested, not the flags, so a secret that came from --secret-file or the
    // settings file counts as well. A map goes through its keys in sorted order: with --iv and
    // --cert both missing, --cert is the one reported.
    for (const auto& [name, value] :
         std::map<std::string, const std::string*>{{"--cert", &options.cert},
                                                   {"--key", &options.key},
                                                   {"--secret", &options.secret},
                                                   {"--iv", &options.iv},
                                                   {"--code-key", &options.codeKey}}) {
        if (value->empty()) return Fail(name + " is required to serve");
    }
    // This rule and the next come after the early returns, so a settings file that carries these
    // settings can still be used with --init, --audit or an operator command on another listen
    // address.
    if (options.autoSettleSeconds > 0 && !options.ListensOnLoopback()) {
        return Fail("--auto-settle is only allowed when the server listens on a loopback address");
    }
    if (options.fixedPictureCode && !options.ListensOnLoopback()) {
        return Fail("--fixed-picture-code is only allowed when the server listens on a loopback address");
    }
    return options;
}

std::string ServerUsage() {
    // A raw string: line breaks and indentation are printed as they stand here, and the text must
    // not contain a closing parenthesis directly followed by a double quote, which would end it.
    // The defaults and limits in it are written by hand, so a changed range in Apply or a new name
    // in kValueFlags has to be repeated here.
    return R"(usage: tilestack-server --init --db FILE | --store STORE [--config FILE]
       tilestack-server --audit --db FILE | --store STORE
       tilestack-server --db FILE | --store STORE [--config FILE] OPERATOR-COMMAND
       tilestack-server --db FILE | --store STORE --listen HOST:PORT --cert FILE --key FILE --secret BASE64 --iv HEX
                        [--config FILE] [--fixed-picture-code CODE] [options]

The reference Tilestack game server: HTTPS, signed requests, encrypted payloads, SQLite or
PostgreSQL.
Prints "listening on https://HOST:PORT" once it accepts connections.

settings (each also readable from the [server] table of the settings file, without dashes):
  --init                   create or migrate the database, then exit
  --audit                  check the store's invariants and print every break, then exit
                           (exit status 0 clean, 1 with breaks, 2 when the check cannot run)
  --db FILE                the SQLite database file (created if missing)
  --store sqlite:FILE      the same as --db FILE
  --store postgresql://…   a PostgreSQL database (libpq URI) shared by every instance; keep its
                           password in a pgpass file (PGPASSFILE), not in the URI
  --listen HOST:PORT       address to listen on (default 127.0.0.1:8443; port 0 picks a free port)
  --cert FILE              PEM certificate chain of the server
  --key FILE               PEM private key of the server
  --secret BASE64          the shared signing secret (32-character Base64 text; also the 3DES key)
  --iv HEX                 the 3DES initialisation vector (16 hex digits)
  --secret-file FILE       read the secret from FILE instead (keeps it out of the process list)
  --iv-file FILE           read the initialisation vector from FILE
  --config FILE            settings file (TOML): [server] settings, economy and content
  --fixed-picture-code C   every picture code is C (automated runs; loopback only)
  --timestamp-window S     accepted clock difference of signed requests in seconds (default 300)
  --session-days D         lifetime of a login token in days (default 30)
  --max-body BYTES         largest accepted request body (default 65536)
  --threads N              worker threads running requests; waiting connections hold none (default 16)
  --queue N                requests waiting for a worker before "busy" is answered (default 64)
  --max-connections N      open connections before "busy" is answered (default 2048)
  --request-deadline MS    a whole request, headers and body, must arrive within MS (default 10000)
  --keep-alive S           an idle kept-alive connection is closed after S seconds (default 20)
  --trusted-proxy A[,A]    load balancers (IP addresses) whose PROXY protocol header names the
                           client; a PROXY header from any other peer is refused
  --code-key TEXT          the key picture codes are stored under (HMAC-SHA-256; 16 characters or more)
  --code-key-file FILE     read the picture-code key from FILE instead
  --demo-password-file FILE  the password of the ready account (see below), read from FILE
  --idp-key-file FILE      the local identity provider's signing key (P-256 PEM, shared by every
                           instance); on a loopback address the provider is served under /idp/
  --idp-public-key-file F  the public key (PEM) of the identity provider whose ID tokens are
                           accepted (default: that of --idp-key-file)
  --idp-issuer URL         base of the platforms' issuers, URL/google and URL/facebook
                           (default: the public URL + /idp)
  --idp-client-id ID       the game's client id, the audience ID tokens must name
                           (default tilestack-desktop)
  --public-url URL         https://HOST[:PORT] that the server's own image URLs start with
                           (default: the --listen address)
  --hash-threads N         password hashes at once, on a pool of their own (default 2)
  --hash-queue N           logins and registrations waiting for the pool; more are answered
                           "busy" at once (default 8)
  --pass-attempts N        refused pass reports a play allows before it ends as failed (default 3)
  --prune-interval S       seconds between pruning rounds; 0 switches pruning off (default 60)
  --abandoned-play-hours H open plays older than this are closed as failed (default 24)
  --keep-failed-plays-days D  failed plays older than this are deleted (default 30)
  --seed-players N         seed N demo players (at most 20) who pass a few levels each day, so a
                           fresh server's home page has a ticker; marked in the store and left
                           out of rankings and pass counts (default 0: none; for local servers)
  --limit-login-account N/S      failed logins per account in S seconds; reaching N locks the
                                 account for S seconds (default 5/900)
  --limit-login-device N/S       the same per device (default 20/900)
  --limit-login-address N/S      the same per client address (default 100/900)
  --limit-codes-device N/S       picture codes per device (default 10/600)
  --limit-codes-address N/S      picture codes per client address (default 60/600)
  --limit-registrations-address N/S  registrations per client address (default 20/3600)
  --coin-key-file FILE     the key coin deposit addresses are derived from (64 hex digits or more,
                           made by scripts/local-setup.sh as coin-key); without it no deposit
                           address is given. Whoever holds it can spend what the addresses receive
  --auto-settle S          settle (pay out) withdrawals pending for S seconds, in the pruning
                           round (loopback only; default 0: the operator settles them)
  --help                   this text

operator commands (with --db or --store and the settings file; print, then exit):
  --list-withdrawals       the pending withdrawals, oldest first
  --settle-withdrawal ID   the withdrawal was paid out: it ends as paid
  --reject-withdrawal ID   the withdrawal is refused: it ends as rejected, its money back in the
                           balance
  --simulate-deposit ADDRESS --deposit-amount COINS --transfer-id ID [--deposit-coin USDT]
                           credits a transfer to a deposit address the server gave out, once per
                           transfer id (only when the listen address is a loopback one)

economy and content: the settings file's tables [economy], [app], [props], [[levels]],
[[countries]], [[languages]], [[social]], [[notices]], [[pages]], [[tasks]] and [demo] replace the built-in
ones (server/DefaultEconomy.toml in the source tree): today's levels with stakes, rewards, pass
rates and prop prices, prop uses per play, the gift of a new account, countries with flag colours,
languages, notices with HTML bodies, the app's versions and links, the server's own pages
(GET /pages/NAME, where links written as paths lead) and the earning tasks.

ready account: with a password, from --demo-password-file FILE (scripts/local-setup.sh makes one
for a local server) or [demo] password, the [demo] account (built-in: demo@tilestack.local with
1000.00 money and 10000 diamonds) is created at start when missing, and takes that password if
it had another, so a player can try the game at once. No password: no such account.

social sign-in: a sign-in or link needs an ID token (ES256) of the platform's issuer for the
game's client id. With --idp-key-file on a loopback address the server is that provider itself,
with stand-in google and facebook accounts: the OAuth 2.0 code flow with PKCE for native apps at
/idp/google/ and /idp/facebook/ (.well-known/openid-configuration, authorize, token, jwks).
)";
}

}  // namespace ts::server
