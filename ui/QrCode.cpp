/*
 * Reads the text of a QR code from camera frames or a picture file and feeds it to the scanner
 * panel. Enabling the panel tries to open the camera and starts the Scan coroutine. Update then
 * drains the camera each frame into latest_, and Scan passes that frame's grey plane to zbar every
 * scanInterval seconds. While camera_ is null, the same coroutine works from imageFile instead.
 * The first text read ends the scan and hides the panel, and OnDisable drops both camera and kept
 * frame. ShowQRCode goes the other way, from text to picture, and touches none of this state.
 */
#include "ui/QrCode.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <zbar.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/RawImage.h"
#include "engine/widgets/InputField.h"
#include "ui/QRCodeHelper.h"

namespace ts {

// ---- QrDecoder

std::optional<std::string> QrDecoder::DecodeGrey(std::span<const uint8_t> grey, int width, int height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    // zbar gets only a pointer and a length computed from the sides, so a shorter span would be
    // read past its end. The sides were bounded first, which keeps the product at 4096 × 4096 =
    // 16777216 or less.
    if (grey.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return std::nullopt;
    zbar::zbar_image_scanner_t* scanner = zbar::zbar_image_scanner_create();
    if (!scanner) return std::nullopt;
    // ZBAR_NONE addresses all symbologies at once, so everything is switched off before QR is
    // switched on; in the reverse order QR would end up disabled too.
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
    zbar::zbar_image_scanner_set_config(scanner, zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_t* image = zbar::zbar_image_create();
    std::optional<std::string> text;
    if (image) {
        // Y800 is plain 8-bit grey, one byte per pixel without row padding, which is why the
        // length given below is just width × height.
        zbar::zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar::zbar_image_set_size(image, static_cast<unsigned>(width), static_cast<unsigned>(height));
        // zbar only reads the plane; no cleanup handler, the span stays ours.
        zbar::zbar_image_set_data(image, grey.data(), static_cast<unsigned long>(width) * height, nullptr);
        if (zbar::zbar_scan_image(scanner, image) > 0) {
            for (const zbar::zbar_symbol_t* symbol = zbar::zbar_image_first_symbol(image); symbol;
                 symbol = zbar::zbar_symbol_next(symbol)) {
                if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE) continue;
                // Copied with its explicit length, so zero bytes inside the text survive, and
                // copied now because the symbol's data goes away with the image.
                text.emplace(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol));
                break;
            }
        }
        zbar::zbar_image_destroy(image);
    }
    zbar::zbar_image_scanner_destroy(scanner);
    return text;
}

std::optional<std::string> QrDecoder::Decode(const Texture& picture) {
    const int width = picture.width();
    const int height = picture.height();
    // Checked here as well as in DecodeGrey, because the grey buffer is allocated from these sides
    // before that call.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    std::vector<uint8_t> grey(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Color c = picture.PixelAt(x, y);
            // Transparent pixels read as the white of the paper behind them.
            const float luma = (0.299f * c.r + 0.587f * c.g + 0.114f * c.b) * c.a + (1.0f - c.a);
            // Adding 0.5 rounds to the nearest step: black at half opacity has luma 0.5, and 127.5
            // + 0.5 gives 128. The clamp keeps the conversion to a byte in range.
            grey[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::clamp(luma, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return DecodeGrey(grey, width, height);
}

Result<std::string> QrDecoder::DecodeFile(const std::filesystem::path& file) {
    Result<TexturePtr> picture = Texture::LoadFile(file);
    if (!picture) return Fail(picture.error());
    std::optional<std::string> text = Decode(**picture);
    if (!text) return Fail("no QR code in " + file.string());
    return std::move(*text);
}

// ---- QrCamera

namespace {

// Repeats a call that a signal interrupted. Other errors go back to the caller with errno set,
// including the EAGAIN that ends the loop in Grab.
int Ioctl(int fd, unsigned long request, void* arg) {
    int result = 0;
    do {
        result = ioctl(fd, request, arg);
    } while (result == -1 && errno == EINTR);
    return result;
}

uint8_t ClampByte(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

}  // namespace

// Also cleans up after an Open that failed halfway: fd_ is still -1 if the device did not open,
// buffers_ holds only mappings that succeeded, and streaming_ is set only once the stream runs.
// Streaming stops before the memory it fills is unmapped.
QrCamera::~QrCamera() {
    if (streaming_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        Ioctl(fd_, VIDIOC_STREAMOFF, &type);
    }
    for (const Buffer& buffer : buffers_) munmap(buffer.start, buffer.length);
    if (fd_ >= 0) close(fd_);
}

Result<std::unique_ptr<QrCamera>> QrCamera::Open(const std::filesystem::path& device, int width, int height) {
    // The constructor is private, so std::make_unique cannot reach it. From here on, an early
    // return destroys the camera and releases whatever was acquired.
    std::unique_ptr<QrCamera> camera(new QrCamera());
    camera->fd_ = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (camera->fd_ < 0) return Fail("no camera at " + device.string() + ": " + std::strerror(errno));
    const int fd = camera->fd_;

    v4l2_capability caps{};
    if (Ioctl(fd, VIDIOC_QUERYCAP, &caps) != 0) return Fail(device.string() + " is not a V4L2 device");
    // `capabilities` covers the whole physical device, `device_caps` just the node that was
    // opened, and the latter is valid only when the flag is set.
    const uint32_t deviceCaps =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
    if (!(deviceCaps & V4L2_CAP_VIDEO_CAPTURE) || !(deviceCaps & V4L2_CAP_STREAMING))
        return Fail(device.string() + " does not stream pictures");

    v4l2_format format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<uint32_t>(width);
    format.fmt.pix.height = static_cast<uint32_t>(height);
    format.fmt.pix.pixelformat = V4L2_PIX_FMT_YUYV;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // VIDIOC_S_FMT may succeed with another format or size than requested, so the format is
    // checked and the sizes are read back from the struct.
    if (Ioctl(fd, VIDIOC_S_FMT, &format) != 0 || format.fmt.pix.pixelformat != V4L2_PIX_FMT_YUYV)
        return Fail(device.string() + " gives no YUYV pictures");
    camera->width_ = static_cast<int>(format.fmt.pix.width);
    camera->height_ = static_cast<int>(format.fmt.pix.height);
    // Rows may be padded: at 600 pixels a row needs 1200 bytes, yet the driver may report 1280.
    // The maximum also covers a reported value that is too small, such as 0.
    camera->bytesPerLine_ = std::max(format.fmt.pix.bytesperline, format.fmt.pix.width * 2);
    if (camera->width_ <= 0 || camera->height_ <= 0 || camera->width_ > QrDecoder::kMaxSide ||
        camera->height_ > QrDecoder::kMaxSide)
        return Fail(device.string() + " gives pictures of an unusable size");

    v4l2_requestbuffers request{};
    request.count = 2;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd, VIDIOC_REQBUFS, &request) != 0 || request.count < 1)
        return Fail(device.string() + " gives no picture buffers");
    // The driver may grant another number of buffers than the two requested, so the loop follows
    // the count it wrote back.
    for (uint32_t i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (Ioctl(fd, VIDIOC_QUERYBUF, &buffer) != 0)
            return Fail(device.string() + ": cannot query a buffer");
        void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, buffer.m.offset);
        if (start == MAP_FAILED) return Fail(device.string() + ": cannot map a buffer");
        // Stored in index order, since Grab looks a buffer up by the driver's index, and stored
        // before queueing, so that the destructor unmaps it if queueing fails.
        camera->buffers_.push_back({start, buffer.length});
        if (Ioctl(fd, VIDIOC_QBUF, &buffer) != 0) return Fail(device.string() + ": cannot queue a buffer");
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (Ioctl(fd, VIDIOC_STREAMON, &type) != 0) return Fail(device.string() + ": cannot start streaming");
    camera->streaming_ = true;
    return camera;
}

std::optional<QrCamera::Frame> QrCamera::Grab() {
    std::optional<Frame> newest;
    // Every finished buffer is taken and given back; only the newest picture is converted.
    for (;;) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        if (Ioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) break;  // EAGAIN: none finished
        // The last row needs no padding: 600 × 600 at 1280 bytes a row takes 1280 × 599 + 1200 =
        // 767920 bytes. A shorter, incomplete picture is skipped but still handed back to the
        // driver.
        if (buffer.index < buffers_.size() &&
            buffer.bytesused >=
                bytesPerLine_ * static_cast<uint32_t>(height_ - 1) + static_cast<uint32_t>(width_) * 2) {
            const auto* data = static_cast<const uint8_t*>(buffers_[buffer.index].start);
            Frame frame;
            frame.width = width_;
            frame.height = height_;
            frame.grey.resize(static_cast<size_t>(width_) * height_);
            std::vector<Color> colours(frame.grey.size());
            for (int y = 0; y < height_; ++y) {
                const uint8_t* row = data + static_cast<size_t>(y) * bytesPerLine_;
                for (int x = 0; x < width_; ++x) {
                    // YUYV: two pixels share one U and one V.
                    const int luma = row[x * 2];
                    // x & ~1 is the even pixel of the pair. For x = 5 the luma is byte 10, U is
                    // byte 9 and V is byte 11. Subtracting 128 centres the colour parts on zero.
                    const int u = row[(x & ~1) * 2 + 1] - 128;
                    const int v = row[(x & ~1) * 2 + 3] - 128;
                    const size_t i = static_cast<size_t>(y) * width_ + x;
                    frame.grey[i] = static_cast<uint8_t>(luma);
                    // Fixed-point conversion in 256ths, 359 / 256 being about 1.402. With luma 200
                    // and v = 100 red is 200 + 140 = 340, which ClampByte cuts to 255.
                    colours[i] = Color::FromBytes(ClampByte(luma + ((359 * v) >> 8)),
                                                  ClampByte(luma - ((88 * u + 183 * v) >> 8)),
                                                  ClampByte(luma + ((454 * u) >> 8)));
                }
            }
            Result<TexturePtr> picture = Texture::Paint(
                width_, height_, [&](int x, int y) { return colours[static_cast<size_t>(y) * width_ + x]; },
                "camera");
            // When the texture cannot be made the frame is still kept, because decoding needs only
            // the grey plane; Update then leaves the shown picture alone.
            if (picture) frame.picture = std::move(*picture);
            newest = std::move(frame);
        }
        // Given back only after the pixels were copied, as the driver may overwrite the buffer
        // from here on.
        if (Ioctl(fd_, VIDIOC_QBUF, &buffer) != 0) break;
    }
    return newest;
}

// ---- QrCode

void QrCode::OnEnable() {
    Result<std::unique_ptr<QrCamera>> camera = QrCamera::Open(cameraDevice, kCameraSide, kCameraSide);
    if (camera) {
        camera_ = std::move(*camera);
    } else {
        Log::Info("QrCode: " + camera.error() + "; reading " +
                  (imageFile.empty() ? "no picture" : imageFile));
    }
    StartCoroutine(Scan());
}

// Clearing latest_ keeps the next showing of the panel from decoding a frame left over from this
// one.
void QrCode::OnDisable() {
    camera_.reset();
    latest_.reset();
}

void QrCode::Update() {
    if (engine().input().GetKeyDown(Key::Escape)) {
        Hide();
        return;
    }
    if (!camera_) return;
    // When no new frame has finished, latest_ keeps the previous one, so Scan still has something
    // to try.
    if (std::optional<QrCamera::Frame> frame = camera_->Grab()) {
        if (frame->picture) cameraImage->SetTexture(frame->picture);
        latest_ = std::move(frame);
    }
}

Routine QrCode::Scan() {
    for (;;) {
        if (std::optional<std::string> text = TryOnce()) {
            Found(std::move(*text));
            co_return;
        }
        co_await RealSeconds{scanInterval};
    }
}

std::optional<std::string> QrCode::TryOnce() {
    if (camera_) {
        // With a camera open, imageFile is not consulted, even before the first frame has arrived.
        if (!latest_) return std::nullopt;
        return QrDecoder::DecodeGrey(latest_->grey, latest_->width, latest_->height);
    }
    if (imageFile.empty()) return std::nullopt;
    Result<TexturePtr> picture = Texture::LoadFile(imageFile);
    // A file that fails to load counts as no code yet, and Scan asks for it again after the next
    // wait.
    if (!picture) return std::nullopt;
    cameraImage->SetTexture(*picture);
    return QrDecoder::Decode(**picture);
}

void QrCode::Found(std::string text) {
    // Copied rather than moved, as the text is used again below. OnDisable leaves lastScan_ alone,
    // so it stays readable after the panel has hidden itself.
    lastScan_ = text;
    qrAddress->SetText(text);
    Log::Info("QrCode: read " + text);
    Hide();
}

void QrCode::Hide() {
    gameObject()->SetActive(false);
}

bool QrCode::ShowQRCode(std::string_view text, int width, int height) {
    Result<TexturePtr> code = QRCodeHelper::CreatQRCode(text, width, height, kShownMargin);
    if (!code) {
        // A refused text leaves codeImage with whatever it showed before.
        Log::Warning("QrCode: " + code.error());
        return false;
    }
    codeImage->SetTexture(*code);
    return true;
}

}  // namespace ts
