/*
 * Writes generated images and sounds to disk as they are added, and keeps an entry for each so
 * that the manifest can list them at the end. Adding reports no error itself: the first failure is
 * kept in the status, and later assets are still attempted. Entries and kept images are parallel
 * lists sharing one index.
 */
#include "assets/gen/Catalog.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace ts::assetgen {

Catalog::Catalog(std::filesystem::path outDir) : outDir_(std::move(outDir)) {}

std::filesystem::path Catalog::FileFor(const std::string& path, const char* extension) const {
    // The extension is appended as text, so a dot inside the resource path survives.
    return outDir_ / "Resources" / std::filesystem::u8path(path + extension);
}

void Catalog::Record(Status status) {
    // Later failures are dropped, since the first one is usually nearest the cause.
    if (status_.ok() && !status.ok()) status_ = std::move(status);
}

namespace {

Status EnsureParent(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return Fail("cannot create " + file.parent_path().string() + ": " + error.message());
    return {};
}

// Writes through a temporary name so a failed run never leaves a half-written asset.
Status WriteFile(const std::filesystem::path& file, const void* data, size_t size) {
    if (auto made = EnsureParent(file); !made) return made;
    std::filesystem::path temp = file;
    // Appending gives "a.png.tmp" beside "a.png", so the rename stays within one directory.
    temp += ".tmp";
    {
        // The inner scope closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) return Fail("cannot write " + temp.string());
    }
    std::error_code error;
    std::filesystem::rename(temp, file, error);
    if (error) return Fail("cannot rename " + temp.string() + ": " + error.message());
    return {};
}

// Cairo delivers the PNG in several chunks; each is appended to the vector passed as the closure.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// Low byte first, as WAV requires: 44100 (0xAC44) becomes 44 AC.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
// Copies exactly four characters without a terminator, so the tag must have at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

void Catalog::AddImage(const std::string& path, std::string group, Image image, Slice slice) {
    // Completes pending drawing before the pixels are read.
    cairo_surface_flush(image.Surface());
    std::vector<uint8_t> png;
    if (cairo_surface_write_to_png_stream(image.Surface(), AppendBytes, &png) != CAIRO_STATUS_SUCCESS) {
        Record(Fail("cannot encode " + path));
    } else {
        Record(WriteFile(FileFor(path, ".png"), png.data(), png.size()));
    }
    // Added even after a failed write, which keeps both lists in step. The size is read here
    // because the image is moved away next.
    entries_.push_back(Entry{path, "image", std::move(group), image.Width(), image.Height(), slice, false});
    images_.push_back(std::make_unique<Image>(std::move(image)));
}

void Catalog::AddSound(const std::string& path, const Wave& wave, bool loop) {
    const std::vector<uint8_t> bytes = EncodeWav(wave);
    Record(WriteFile(FileFor(path, ".wav"), bytes.data(), bytes.size()));
    entries_.push_back(
        Entry{path, "sound", "sound", wave.sampleRate, static_cast<int>(wave.samples.size()), Slice{}, loop});
    // A null placeholder keeps later images at their entries' indexes.
    images_.push_back(nullptr);
}

const Image* Catalog::ImageAt(size_t index) const {
    return index < images_.size() ? images_[index].get() : nullptr;
}

// Reports only its own failures; those of earlier asset writes stay in WriteStatus.
Status Catalog::WriteManifest() const {
    // Sorts pointers, leaving the entries in the order ImageAt relies on.
    std::vector<const Entry*> sorted;
    for (const Entry& e : entries_) sorted.push_back(&e);
    std::sort(sorted.begin(), sorted.end(), [](const Entry* a, const Entry* b) { return a->path < b->path; });
    // Sorting puts equal paths side by side, so comparing neighbours finds every duplicate,
    // including an image and a sound that share a path.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i]->path == sorted[i - 1]->path)
            return Fail("resource path made twice: " + sorted[i]->path);

    std::ostringstream out;
    out << "# path\tkind\tfile\twidth|rate\theight|frames\tslice|loop\n";
    for (const Entry* e : sorted) {
        out << e->path << '\t' << e->kind << '\t' << "Resources/" << e->path
            << (e->kind == "image" ? ".png" : ".wav") << '\t' << e->width << '\t' << e->height << '\t';
        if (e->kind == "image")
            out << e->slice.left << ',' << e->slice.top << ',' << e->slice.right << ',' << e->slice.bottom;
        else
            out << (e->loop ? "loop" : "once");
        out << '\n';
    }
    const std::string text = out.str();
    return WriteFile(outDir_ / "manifest.tsv", text.data(), text.size());
}

std::vector<uint8_t> EncodeWav(const Wave& wave) {
    // Two bytes per sample: 1000 samples give 2000 data bytes and a 2044-byte file.
    const uint32_t dataBytes = static_cast<uint32_t>(wave.samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 2036 for 2000
    // data bytes.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<uint32_t>(wave.sampleRate));
    // Bytes per second: 44100 samples of two bytes make 88200.
    Put32(out, static_cast<uint32_t>(wave.sampleRate * 2));
    Put16(out, 2);   // block align
    Put16(out, 16);  // bits per sample
    PutTag(out, "data");
    Put32(out, dataBytes);
    // The cast keeps the bit pattern of negative samples: -1 is written as FF FF.
    for (int16_t s : wave.samples) Put16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace ts::assetgen
