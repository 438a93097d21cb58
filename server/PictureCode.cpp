// The picture code of the registration form: a random 4-digit code per device, drawn with cairo
// as a small PNG, kept only as its HMAC under the server's key, valid for a few minutes and used
// up by one attempt. Codes per device and per address are rate-limited.

#include <cairo.h>
#include <sodium.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "server/Credentials.h"
#include "server/Endpoint.h"
#include "server/RateLimits.h"

namespace ts::server {
namespace {

// Issues the codes and turns them into images, as two separate steps. IssuePictureCode checks the
// limits, retires the device's earlier codes, stores the new one's hash and hands back the plain
// code; DrawPictureCode then makes the PNG without touching the database. PictureCodeHash ties a
// code to its device, so a stored hash can be matched only with the same device text and the same
// key. DrawFlag shares just the PNG output through AppendBytes.
constexpr int kWidth = 120;
constexpr int kHeight = 48;

// Takes one of 2^20 even steps from `low` up to, but not including, `high`: for (-3, 3) a draw of
// 524288 is exactly half way and gives 0.
double Uniform(double low, double high) {
    return low + (high - low) *
                     (static_cast<double>(randombytes_uniform(1u << 20)) / static_cast<double>(1u << 20));
}

// Cairo hands over the PNG in pieces, so each call appends; `closure` is the std::string given to
// cairo_surface_write_to_png_stream.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

Result<std::string> DrawCode(const std::string& code) {
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight), cairo_surface_destroy);
    // Cairo reports a failed creation through the surface's status, not through a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return Fail("cannot make the image surface");
    // Declared after the surface, so it is destroyed before it, on the failure returns too.
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);

    cairo_set_source_rgb(cr.get(), 0.96, 0.95, 0.90);
    cairo_paint(cr.get());
    // Noise lines under the digits.
    for (int i = 0; i < 6; ++i) {
        cairo_set_source_rgb(cr.get(), Uniform(0.4, 0.8), Uniform(0.4, 0.8), Uniform(0.4, 0.8));
        cairo_set_line_width(cr.get(), Uniform(1, 2));
        cairo_move_to(cr.get(), Uniform(0, kWidth), Uniform(0, kHeight));
        cairo_line_to(cr.get(), Uniform(0, kWidth), Uniform(0, kHeight));
        cairo_stroke(cr.get());
    }
    cairo_select_font_face(cr.get(), "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr.get(), 30);
    for (std::size_t i = 0; i < code.size(); ++i) {
        // cairo_show_text reads up to a NUL, so the single digit needs its own terminated string.
        const char digit[2] = {code[i], 0};
        cairo_save(cr.get());
        cairo_translate(cr.get(), 14 + 26.0 * static_cast<double>(i) + Uniform(-3, 3), 36 + Uniform(-4, 4));
        cairo_rotate(cr.get(), Uniform(-0.35, 0.35));
        cairo_set_source_rgb(cr.get(), Uniform(0.0, 0.35), Uniform(0.0, 0.35), Uniform(0.1, 0.5));
        cairo_show_text(cr.get(), digit);
        // Drops this digit's shift and rotation, so they don't add up from digit to digit and the
        // dots below use plain picture coordinates.
        cairo_restore(cr.get());
    }
    // Drawn last, so these dots lie over the digits, while the lines lie under them.
    for (int i = 0; i < 60; ++i) {
        cairo_set_source_rgb(cr.get(), Uniform(0.2, 0.7), Uniform(0.2, 0.7), Uniform(0.2, 0.7));
        cairo_rectangle(cr.get(), Uniform(0, kWidth), Uniform(0, kHeight), 1, 1);
        cairo_fill(cr.get());
    }
    cairo_surface_flush(surface.get());
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
        return Fail("cannot write the PNG");
    }
    return png;
}

}  // namespace

Result<std::string> DrawFlag(const CountryConfig& country) {
    constexpr int kFlagWidth = 60;
    constexpr int kFlagHeight = 40;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kFlagWidth, kFlagHeight), cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return Fail("cannot make the image surface");
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t c = country.flag[i];
        // The colour is read as 0xRRGGBB and scaled to 0..1: 0xFF8000 gives 1.0, about 0.5 and
        // 0.0; higher bits are ignored.
        cairo_set_source_rgb(cr.get(), ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                             (c & 0xFF) / 255.0);
        if (country.flagVertical) {
            cairo_rectangle(cr.get(), i * kFlagWidth / 3.0, 0, kFlagWidth / 3.0 + 1, kFlagHeight);
        } else {
            // Stripes are 13.33 pixels high, so each reaches one pixel further and the next paints
            // over it: the first covers 0 to 14.33, the second starts at 13.33. Without the
            // overlap, the black of the new surface would show through the blended edges.
            cairo_rectangle(cr.get(), 0, i * kFlagHeight / 3.0, kFlagWidth, kFlagHeight / 3.0 + 1);
        }
        cairo_fill(cr.get());
    }
    cairo_surface_flush(surface.get());
    std::string png;
    if (cairo_surface_write_to_png_stream(surface.get(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
        return Fail("cannot write the PNG");
    }
    return png;
}

std::string PictureCodeHash(const GameServerSettings& settings, std::string_view device,
                            std::string_view code) {
    crypto_auth_hmacsha256_state state;
    // The init call takes a key of any length, unlike the one-shot crypto_auth_hmacsha256, which
    // expects exactly 32 bytes.
    crypto_auth_hmacsha256_init(&state,
                                reinterpret_cast<const unsigned char*>(settings.pictureCodeKey.data()),
                                settings.pictureCodeKey.size());
    // The separator keeps the two parts apart: device "a1" with code "234" hashes differently from
    // device "a" with code "1234".
    const std::string message = std::string(device) + '\n' + std::string(code);
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size());
    unsigned char mac[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_final(&state, mac);
    // Two digits for each of the 32 bytes and the closing NUL, 65 in all.
    char hex[crypto_auth_hmacsha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
    return hex;
}

// A locked device or address is no failure: the result then has lockedForMs above 0 and no new
// code, so callers must look at it before using the code.
Result<PictureCodeIssue> IssuePictureCode(Database& db, const Economy& economy,
                                          const GameServerSettings& settings, std::string_view device,
                                          std::string_view address, std::int64_t nowMs) {
    PictureCodeIssue issue;
    for (const auto& [scope, subject] :
         {std::pair{"code-device", device}, std::pair{"code-address", address}}) {
        auto locked = LockedFor(db, scope, subject, nowMs);
        if (!locked) return Fail(locked.error());
        // Keeps the longer wait: 20,000 ms for the device and 60,000 ms for the address answer
        // 60,000.
        issue.lockedForMs = std::max(issue.lockedForMs, *locked);
    }
    if (issue.lockedForMs > 0) return issue;
    // Reached only when neither subject is locked, so a request refused above counts against
    // neither limit.
    if (auto status = Hit(db, "code-device", device, settings.limits.codesPerDevice, nowMs); !status)
        return Fail(status.error());
    if (auto status = Hit(db, "code-address", address, settings.limits.codesPerAddress, nowMs); !status)
        return Fail(status.error());

    issue.code = settings.fixedPictureCode ? *settings.fixedPictureCode : NewNumericCode(4);
    // Earlier codes of the device end with a new one (the pruning deletes them).
    auto end = db.Prepare("UPDATE picture_codes SET used = 1 WHERE device = ? AND used = 0");
    if (!end) return Fail(end.error());
    if (auto status = end->BindAll(device).Run(); !status) return Fail(status.error());
    // Must follow the UPDATE, which would otherwise mark the new row as used too.
    auto insert = db.Prepare("INSERT INTO picture_codes (device, code_hash, expires_at) VALUES (?, ?, ?)");
    if (!insert) return Fail(insert.error());
    // Minutes are widened to 64 bits before the multiplication; 5 minutes add 300,000 ms.
    const std::int64_t expires = nowMs + static_cast<std::int64_t>(economy.pictureCodeMinutes) * 60'000;
    if (auto status = insert->BindAll(device, PictureCodeHash(settings, device, issue.code), expires).Run();
        !status)
        return Fail(status.error());
    // The plain code leaves only here; the table has its hash, from which the picture can't be
    // drawn later.
    return issue;
}

Result<std::string> DrawPictureCode(const std::string& code) {
    return DrawCode(code);
}

}  // namespace ts::server
