// tilestack-tool auth | encrypt | decrypt: the request signature and the payload cipher, from the
// command line. The shared secret (DES_KEY: 32 Base64 characters, used as text for signing and
// decoded to the 24-byte Triple DES key) comes from --secret or the environment variable
// TILESTACK_DES_KEY (TILESTACK_SIGN_SECRET is read as the same setting); the IV (16 hex digits)
// from --iv or TILESTACK_IV.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include "engine/Encoding.h"
#include "net/CryptoSettings.h"
#include "net/EncryptionUtils.h"
#include "net/RequestSignature.h"
#include "tools/Command.h"

namespace {

using ts::tool::Args;
using ts::tool::BadInput;

// An empty error means the parse succeeded. When it is set, the two containers hold only what came
// before the bad argument, so callers check it before anything else.
struct Parsed {
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
    std::string error;
};

// "--name value" or "--name=value"; every option takes a value. "--" ends the options.
Parsed ParseArgs(const Args& args, std::initializer_list<std::string_view> known) {
    Parsed parsed;
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Anything under three characters is positional, so an empty TEXT or a lone "-" counts as
        // an argument. After "--" even text that looks like an option is positional: "encrypt --
        // --hello" encrypts "--hello".
        if (optionsDone || arg.size() < 3 || arg.rfind("--", 0) != 0) {
            if (arg == "--") {
                optionsDone = true;
                continue;
            }
            parsed.positional.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        // Only the first '=' splits, so Base64 padding survives: "--secret=ab==" gives the name
        // "secret" and the value "ab==". The value is copied out before resize cuts it off the
        // name.
        if (const std::size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // The name is checked before a value is taken, so an unknown option is reported as such
        // even when it stands last.
        if (std::find(known.begin(), known.end(), name) == known.end()) {
            parsed.error = "unknown option --" + name;
            return parsed;
        }
        // The next argument is taken as it stands, even if it is empty or starts with "--"; that
        // is how --token "" gets through.
        if (!value) {
            if (i + 1 >= args.size()) {
                parsed.error = "--" + name + " needs a value";
                return parsed;
            }
            value = args[++i];
        }
        // A repeated option keeps its last value.
        parsed.options[name] = *value;
    }
    return parsed;
}

// Looks a setting up on the command line first, then in the environment variables in the order
// given. An option that is present wins even when its value is empty; nullopt means no source had
// it.
std::optional<std::string> Setting(const Parsed& parsed, const std::string& option,
                                   std::initializer_list<const char*> environment) {
    if (auto it = parsed.options.find(option); it != parsed.options.end()) return it->second;
    for (const char* name : environment) {
        // A variable that is set but empty counts as unset, so the search goes on to the next
        // name.
        if (const char* value = std::getenv(name); value && *value) return std::string(value);
    }
    return std::nullopt;
}

// Shared by all three commands, so they agree on the order: --secret, then TILESTACK_DES_KEY, then
// TILESTACK_SIGN_SECRET.
std::optional<std::string> Secret(const Parsed& parsed) {
    return Setting(parsed, "secret", {"TILESTACK_DES_KEY", "TILESTACK_SIGN_SECRET"});
}

// Checks the arguments in full before signing, so a refusal prints nothing to standard output. The
// secret goes to the signature as the text it was given, without the CryptoSettings step the
// cipher commands use.
int Auth(const Args& args) {
    const Parsed parsed = ParseArgs(args, {"token", "version", "timestamp", "imei", "secret"});
    if (!parsed.error.empty()) return BadInput("auth", parsed.error);
    if (!parsed.positional.empty())
        return BadInput("auth", "unexpected argument '" + parsed.positional[0] + "'");
    // The test is for presence, not content: an empty token is a valid request to sign without
    // one. It also guarantees that the at() calls below find their keys.
    for (const char* required : {"token", "version", "imei"}) {
        if (!parsed.options.count(required))
            return BadInput("auth", std::string("--") + required + " is required");
    }
    const std::optional<std::string> secret = Secret(parsed);
    if (!secret) return BadInput("auth", "no secret: pass --secret or set TILESTACK_DES_KEY");

    // Left unset here because both branches fill it or return. from_chars writes nothing on
    // failure, so the check below must test ec before it reads timestamp.
    std::int64_t timestamp;
    if (auto it = parsed.options.find("timestamp"); it != parsed.options.end()) {
        const std::string& text = it->second;
        // The end pointer must reach the end of the text; "12x" parses as 12 but stops at the 'x'
        // and is refused. A number too big for 64 bits comes back as an error in ec.
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), timestamp);
        if (text.empty() || ec != std::errc() || end != text.data() + text.size() || timestamp < 0)
            return BadInput("auth", "--timestamp must be milliseconds since 1970 (digits only)");
    } else {
        timestamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    }
    std::cout << ts::RequestSignature::Authorization(parsed.options.at("token"), parsed.options.at("version"),
                                                     timestamp, parsed.options.at("imei"), *secret)
              << "\n";
    return 0;
}

// The settings for the cipher commands, or the exit code of a refusal.
std::optional<ts::CryptoSettings> CipherSettings(std::string_view command, const Parsed& parsed,
                                                 int& exitCode) {
    // exitCode is written only on a refusal, together with the message on standard error, so
    // callers read it only when nullopt comes back. If both settings are missing, the secret is
    // the one reported.
    const std::optional<std::string> secret = Secret(parsed);
    const std::optional<std::string> iv = Setting(parsed, "iv", {"TILESTACK_IV"});
    if (!secret) {
        exitCode = BadInput(command, "no secret: pass --secret or set TILESTACK_DES_KEY");
        return std::nullopt;
    }
    if (!iv) {
        exitCode = BadInput(command, "no IV: pass --iv or set TILESTACK_IV");
        return std::nullopt;
    }
    // Create judges the form of the key and the IV; its error text is passed on under the name of
    // the calling command.
    ts::Result<ts::CryptoSettings> settings = ts::CryptoSettings::Create(*secret, *iv);
    if (!settings) {
        exitCode = BadInput(command, settings.error());
        return std::nullopt;
    }
    return std::move(settings).value();
}

int Encrypt(const Args& args) {
    const Parsed parsed = ParseArgs(args, {"secret", "iv"});
    if (!parsed.error.empty()) return BadInput("encrypt", parsed.error);
    // Text with spaces has to be quoted in the shell, or it arrives as several arguments and is
    // refused.
    if (parsed.positional.size() != 1) return BadInput("encrypt", "give exactly one TEXT to encrypt");
    int exitCode = 0;
    const std::optional<ts::CryptoSettings> settings = CipherSettings("encrypt", parsed, exitCode);
    if (!settings) return exitCode;
    ts::Result<std::string> cipher = ts::EncryptionUtils::Des3EncodeCBC(*settings, parsed.positional[0]);
    if (!cipher) return BadInput("encrypt", cipher.error());
    std::cout << *cipher << "\n";
    return 0;
}

// The reverse of Encrypt: it takes the Base64 line that command prints and needs the same secret
// and IV.
int Decrypt(const Args& args) {
    const Parsed parsed = ParseArgs(args, {"secret", "iv"});
    if (!parsed.error.empty()) return BadInput("decrypt", parsed.error);
    if (parsed.positional.size() != 1) return BadInput("decrypt", "give exactly one BASE64 text to decrypt");
    int exitCode = 0;
    const std::optional<ts::CryptoSettings> settings = CipherSettings("decrypt", parsed, exitCode);
    if (!settings) return exitCode;
    // Unlike the encoder, which returns printable text, the decoder works on raw bytes, so the
    // Base64 is undone here first.
    ts::Result<ts::Bytes> bytes = ts::Base64Decode(parsed.positional[0]);
    if (!bytes) return BadInput("decrypt", bytes.error());
    ts::Result<std::string> plain = ts::EncryptionUtils::Des3DecodeCBC(*settings, *bytes);
    if (!plain) return BadInput("decrypt", plain.error());
    std::cout << *plain << "\n";
    return 0;
}

}  // namespace

// Each registration defines a static object whose constructor adds the command before main() looks
// it up. The macro builds the object's name from the line number, which lets three of them share
// this file.
TILESTACK_TOOL_COMMAND(
    "auth",
    "--token T --version V --imei I [--timestamp MS] [--secret S]: prints the signed "
    "Authorization header value (--token \"\" signs without a token; the time is now unless "
    "given; the secret is DES_KEY, default $TILESTACK_DES_KEY)",
    Auth);
TILESTACK_TOOL_COMMAND(
    "encrypt",
    "[--secret S] [--iv HEX] TEXT: prints the Base64 of TEXT encrypted with Triple DES (CBC, "
    "PKCS#7); S is DES_KEY, 32 Base64 characters of a 24-byte key (default $TILESTACK_DES_KEY), "
    "HEX the 8-byte IV as 16 hex digits (default $TILESTACK_IV)",
    Encrypt);
TILESTACK_TOOL_COMMAND("decrypt",
                       "[--secret S] [--iv HEX] BASE64: prints the plain text of a Base64 Triple DES payload "
                       "(same key and IV as encrypt)",
                       Decrypt);
