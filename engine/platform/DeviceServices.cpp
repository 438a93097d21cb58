/*
 * Implements the desktop clipboard, link opening, sharing and vibration on top of SDL and the
 * xdg-open program. Shared text ends up in the clipboard, which remembers the last text set
 * through it and talks to the system while SDL video runs. A link must pass the address check
 * before a child process is started for it, and a detached thread collects that child's exit
 * status.
 */
#include "engine/platform/DeviceServices.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace ts {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool SdlVideoUp() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

}  // namespace

void SystemClipboard::SetText(std::string_view text) {
    // The copy also supplies the terminating zero SDL needs, which a string_view does not promise.
    fallback_ = std::string(text);
    if (SdlVideoUp() && SDL_SetClipboardText(fallback_.c_str()) != 0) {
        Log::Warning(std::string("Clipboard: ") + SDL_GetError());
    }
}

std::string SystemClipboard::GetText() {
    if (!SdlVideoUp()) return fallback_;
    char* text = SDL_GetClipboardText();
    if (!text) return "";
    std::string result(text);
    SDL_free(text);
    return result;
}

bool IsOpenableUrl(std::string_view url) {
    bool scheme = StartsWithIgnoringCase(url, "https://") || StartsWithIgnoringCase(url, "http://") ||
                  StartsWithIgnoringCase(url, "mailto:");
    if (!scheme) return false;
    for (char c : url) {
        // Where char is signed, UTF-8 bytes such as 0xC3 would be negative and fail the test below
        // without this cast.
        auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F) return false;
    }
    return true;
}

Status SystemBrowser::OpenUrl(std::string_view url) {
    if (!IsOpenableUrl(url)) return Fail("refused to open an address that is not a web or mail address");
    std::string address(url);
    char program[] = "xdg-open";
    char* argv[] = {program, address.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns its error code instead of setting errno.
    int error = ::posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
    if (error != 0) return Fail(std::string("cannot start xdg-open: ") + std::strerror(error));
    // The opener may wait for the browser; reap it off the main thread so it never lingers.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so EINTR tries again.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            Log::Warning("xdg-open ended with status " + std::to_string(WEXITSTATUS(status)));
        }
    }).detach();
    return {};
}

void DesktopShareSheet::ShareText(const ShareRequest& request) {
    clipboard_.SetText(request.text);
    Log::Info("Share: no share sheet on this system; the text is on the clipboard");
}

void DesktopVibrator::Vibrate() {
    Log::Debug("Vibrate");
}

}  // namespace ts
