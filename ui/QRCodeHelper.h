#pragma once
// QRCodeHelper: QR codes of texts (wallet addresses, share links) as pictures, through
// libqrencode. The text is encoded byte by byte as UTF-8 (8-bit mode) at error correction level M,
// in the smallest version that holds it.
//
//     Result<TexturePtr> code = QRCodeHelper::CreatQRCode(address, 600, 600);
//
// The picture has exactly the size asked for: the code with its quiet zone (`margin` modules of
// white on every side) is scaled by the largest whole number of pixels per module that fits and
// centred on white, so every module is a sharp square a scanner can read. A text too long for a
// QR code, or a size too small for one pixel per module, is refused.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/render/Texture.h"

namespace ts {

// The modules of one QR code, without its quiet zone: `size` × `size`, row by row from the top.
struct QrMatrix {
    int size = 0;
    std::vector<uint8_t> dark;  // 1 for a dark module

    bool IsDark(int x, int y) const { return dark[static_cast<size_t>(y) * size + x] != 0; }
};

class QRCodeHelper {
public:
    // The quiet zone of the codes the game shows (coin deposit addresses).
    static constexpr int kMargin = 1;
    // The longest text encoded: what a version 40 code holds in 8-bit mode at level M.
    static constexpr size_t kMaxTextBytes = 2331;
    // The largest picture made, on either side.
    static constexpr int kMaxPixels = 4096;

    // The code of `text`; refused when empty or longer than kMaxTextBytes.
    static Result<QrMatrix> Encode(std::string_view text);

    // A width × height picture of the code of `str` with a quiet zone of kMargin modules.
    static Result<TexturePtr> CreatQRCode(std::string_view str, int width, int height);
    // The same with a quiet zone of `margin` modules.
    static Result<TexturePtr> CreatQRCode(std::string_view str, int width, int height, int margin);

    // The picture of a code (see the top of the file).
    static Result<TexturePtr> Render(const QrMatrix& code, int width, int height, int margin,
                                     std::string name);
};

}  // namespace ts
