#pragma once
// QR codes read back: `QrDecoder` finds a QR code in a picture with zbar; `QrCamera` takes
// pictures from a V4L2 camera; `QrCode` is the scanner panel over both.
//
// QrCode, the scanner panel (a camera view, an image for a generated code, the address field):
// each time it is shown it opens the device's first camera (`cameraDevice`, /dev/video0, at
// 600 × 600) and shows its pictures in `cameraImage`; every `scanInterval` seconds of real time, the first
// time at once, it tries to read a QR code from the latest picture. Where there is no camera it reads the
// picture file `imageFile` instead (a saved screenshot of a code, a test's picture), at the same
// times, so a scan works and is testable without a camera. A code read is written into
// `qrAddress`, logged, and the panel hides itself. The back key hides the panel; a hidden panel
// lets the camera go.
// ShowQRCode(text, width, height) draws a code of `text` (a quiet zone of 3 modules) into
// `codeImage`.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"

namespace ts {

class InputField;
class RawImage;

class QrDecoder {
public:
    // The largest picture decoded, on either side (bigger ones are refused, not scaled).
    static constexpr int kMaxSide = 4096;

    // The text of the first QR code in an 8-bit grey picture (row by row, `width` bytes a row),
    // or nothing when it shows none.
    static std::optional<std::string> DecodeGrey(std::span<const uint8_t> grey, int width, int height);
    // The same for a picture in colour (its light, by the usual luma weights).
    static std::optional<std::string> Decode(const Texture& picture);
    // A PNG or JPEG file's code; a failure says whether the file could not be read or showed none.
    static Result<std::string> DecodeFile(const std::filesystem::path& file);
};

// One V4L2 capture device streaming YUYV pictures through two memory-mapped buffers. Opened
// without blocking: Grab returns the newest picture the driver finished, or nothing yet.
class QrCamera {
public:
    struct Frame {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> grey;  // the luma plane, `width` bytes a row
        TexturePtr picture;         // the picture in colour, for showing
    };

    ~QrCamera();
    QrCamera(const QrCamera&) = delete;
    QrCamera& operator=(const QrCamera&) = delete;

    // Opens `device` for pictures near width × height (the driver picks the nearest it has).
    static Result<std::unique_ptr<QrCamera>> Open(const std::filesystem::path& device, int width, int height);

    std::optional<Frame> Grab();

private:
    struct Buffer {
        void* start = nullptr;
        size_t length = 0;
    };
    QrCamera() = default;

    int fd_ = -1;
    int width_ = 0;
    int height_ = 0;
    uint32_t bytesPerLine_ = 0;
    std::vector<Buffer> buffers_;
    bool streaming_ = false;
};

class QrCode : public Component {
public:
    static constexpr std::string_view kCameraDevice = "/dev/video0";
    static constexpr int kCameraSide = 600;
    static constexpr int kShownMargin = 3;

    Ref<RawImage> cameraImage;
    Ref<RawImage> codeImage;
    Ref<InputField> qrAddress;
    std::string cameraDevice = std::string(kCameraDevice);
    std::string imageFile;      // read when there is no camera (may be empty)
    float scanInterval = 3.0f;  // seconds of real time between two tries

    // Draws a code of `text` into codeImage; false (logged) when it cannot be made.
    bool ShowQRCode(std::string_view text, int width, int height);
    // Hides the panel (the back key, the close button).
    void Hide();

    bool hasCamera() const { return camera_ != nullptr; }
    // What the last try read, "" before any.
    const std::string& lastScan() const { return lastScan_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    TS_COMPONENT(QrCode, Component)
    TS_REQUIRED(cameraImage, codeImage, qrAddress)
    TS_FIELDS(cameraDevice, imageFile, scanInterval)
    TS_HANDLERS(Hide)

private:
    Routine Scan();
    std::optional<std::string> TryOnce();
    void Found(std::string text);

    std::unique_ptr<QrCamera> camera_;
    std::optional<QrCamera::Frame> latest_;
    std::string lastScan_;
};

}  // namespace ts
