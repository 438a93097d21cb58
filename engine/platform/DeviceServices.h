#pragma once
// The small device services the game calls: clipboard, system browser, share sheet, vibration.
// Each is an interface with the desktop implementation here and a recording double in
// engine/platform/TestDoubles.h. Main thread only.

#include <string>
#include <string_view>

#include "engine/Result.h"

namespace ts {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void SetText(std::string_view text) = 0;
    // The clipboard's text, "" when it holds none.
    virtual std::string GetText() = 0;
};

// The system clipboard through SDL while SDL's video subsystem is up; before that (and in
// headless runs) a clipboard of this process only.
class SystemClipboard final : public Clipboard {
public:
    void SetText(std::string_view text) override;
    std::string GetText() override;

private:
    std::string fallback_;
};

// Only web and mail addresses leave the game: "http:", "https:" and "mailto:" (in any letter
// case) with no control characters or spaces.
bool IsOpenableUrl(std::string_view url);

class Browser {
public:
    virtual ~Browser() = default;
    // Opens the address outside the game; refuses any address IsOpenableUrl refuses.
    virtual Status OpenUrl(std::string_view url) = 0;
};

// Hands the address to the desktop's opener ("xdg-open"), started directly with the address as
// its one argument, so no shell ever reads it. Returns once the opener is started.
class SystemBrowser final : public Browser {
public:
    Status OpenUrl(std::string_view url) override;
};

struct ShareRequest {
    std::string text;          // the text shared, usually a link with a line of invitation
    std::string subject;       // the subject line, for targets that have one (mail)
    std::string chooserTitle;  // the title of the chooser of share targets
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void ShareText(const ShareRequest& request) = 0;
    // True where sharing puts the text on the clipboard instead of opening a sheet: the share is
    // then done when ShareText returns, not when the app has the focus again.
    virtual bool SharesByClipboard() const { return false; }
};

// A desktop has no share sheet: the text goes to the clipboard, so the user can paste it into
// any target, and a log line says so.
class DesktopShareSheet final : public ShareSheet {
public:
    explicit DesktopShareSheet(Clipboard& clipboard) : clipboard_(clipboard) {}
    void ShareText(const ShareRequest& request) override;
    bool SharesByClipboard() const override { return true; }

private:
    Clipboard& clipboard_;
};

class Vibrator {
public:
    virtual ~Vibrator() = default;
    // One short vibration.
    virtual void Vibrate() = 0;
};

// Desktops do not vibrate; a debug log line marks the call.
class DesktopVibrator final : public Vibrator {
public:
    void Vibrate() override;
};

}  // namespace ts
