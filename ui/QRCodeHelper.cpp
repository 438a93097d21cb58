/*
 * Turns text into a black-on-white QR texture in two steps: Encode gets the module matrix from
 * libqrencode, and Render paints it centred at a whole-number scale. CreatQRCode chains the two,
 * and bad input or a failed encoding comes back as a failed Result with a message.
 */
#include "ui/QRCodeHelper.h"

#include <qrencode.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace ts {

namespace {

// The library allocates the code, so its own QRcode_free must release it; as a deleter it runs on
// each return path.
struct QrFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

Result<QrMatrix> QRCodeHelper::Encode(std::string_view text) {
    if (text.empty()) return Fail("QR code: nothing to encode");
    if (text.size() > kMaxTextBytes)
        return Fail("QR code: the text has " + std::to_string(text.size()) + " bytes, at most " +
                    std::to_string(kMaxTextBytes) + " fit");
    // QRcode_encodeData takes the bytes with their length, so nothing depends on a terminator.
    errno = 0;
    // Version 0 lets the library choose the smallest symbol that holds the bytes at error
    // correction level M.
    std::unique_ptr<QRcode, QrFree> code(QRcode_encodeData(
        static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M));
    // ERANGE marks oversized input; errno was cleared before the call so that an older value
    // cannot select that message.
    if (!code)
        return Fail(errno == ERANGE ? "QR code: the text is too long" : "QR code: cannot encode the text");
    QrMatrix matrix;
    matrix.size = code->width;
    const size_t cells = static_cast<size_t>(code->width) * static_cast<size_t>(code->width);
    matrix.dark.resize(cells);
    // Bit 0 of each of libqrencode's module bytes is "dark"; the other bits describe the module.
    for (size_t i = 0; i < cells; ++i) matrix.dark[i] = code->data[i] & 1U;
    return matrix;
}

Result<TexturePtr> QRCodeHelper::CreatQRCode(std::string_view str, int width, int height) {
    return CreatQRCode(str, width, height, kMargin);
}

Result<TexturePtr> QRCodeHelper::CreatQRCode(std::string_view str, int width, int height, int margin) {
    Result<QrMatrix> code = Encode(str);
    if (!code) return Fail(code.error());
    return Render(*code, width, height, margin, "qr:" + std::to_string(str.size()) + " bytes");
}

Result<TexturePtr> QRCodeHelper::Render(const QrMatrix& code, int width, int height, int margin,
                                        std::string name) {
    if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels)
        return Fail("QR code: a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                    " pixels is not made");
    if (code.size <= 0 || margin < 0) return Fail("QR code: no modules");
    const int modules = code.size + 2 * margin;
    // Integer division gives each module the same whole number of pixels. For 21 modules, margin 4
    // and 300 x 300 pixels: 29 modules in all, scale 10, `left` and `top` 5 + 40 = 45, `side` 210.
    const int scale = std::min(width, height) / modules;
    // Besides being too small to draw, a scale of 0 would be a divisor in the painter below.
    if (scale < 1)
        return Fail("QR code: " + std::to_string(modules) + " modules do not fit in " +
                    std::to_string(width) + " x " + std::to_string(height) + " pixels");
    const int left = (width - modules * scale) / 2 + margin * scale;
    const int top = (height - modules * scale) / 2 + margin * scale;
    const int side = code.size * scale;
    return Texture::Paint(
        width, height,
        [&](int x, int y) {
            const int cx = x - left;
            const int cy = y - top;
            // Must come before the divisions: they truncate toward zero, so at scale 10 a `cx` of
            // -3 would give module 0 and smear the code's edge into the margin.
            if (cx < 0 || cy < 0 || cx >= side || cy >= side) return Color::White();
            return code.IsDark(cx / scale, cy / scale) ? Color::Black() : Color::White();
        },
        std::move(name));
}

}  // namespace ts
