#pragma once
// The list of everything the generator makes. Each asset is written to
// <out>/Resources/<resource path>.png|.wav as soon as it is added; `WriteManifest` then writes
// <out>/manifest.tsv, one line per asset, for the engine's resource loader and the tests:
//
//   # path <TAB> kind <TAB> file <TAB> width|rate <TAB> height|frames <TAB> extra
//   image: extra is the 9-slice border "left,top,right,bottom" in pixels (0,0,0,0 when not sliced)
//   sound: extra is "loop" for music that repeats seamlessly, "once" for one-shot clips
//
// Lines are sorted by path so the manifest is byte-identical between runs.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/gen/Draw.h"
#include "engine/Result.h"

namespace ts::assetgen {

struct Slice {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Mono 16-bit PCM.
struct Wave {
    int sampleRate = 44100;
    std::vector<int16_t> samples;
};

class Catalog {
public:
    struct Entry {
        std::string path;   // resource path, without extension
        std::string kind;   // "image" or "sound"
        std::string group;  // contact-sheet section ("tile", "ui", ...)
        int width = 0;      // pixels, or the sample rate of a sound
        int height = 0;     // pixels, or the number of frames of a sound
        Slice slice;
        bool loop = false;
    };

    explicit Catalog(std::filesystem::path outDir);

    // Writes the PNG and keeps the image for the contact sheet.
    void AddImage(const std::string& path, std::string group, Image image, Slice slice = {});
    void AddSound(const std::string& path, const Wave& wave, bool loop);

    Status WriteManifest() const;
    // The first write failure, if any.
    const Status& WriteStatus() const { return status_; }

    const std::vector<Entry>& Entries() const { return entries_; }
    // The kept image of an image entry, by its index in Entries().
    const Image* ImageAt(size_t index) const;
    const std::filesystem::path& OutDir() const { return outDir_; }

private:
    std::filesystem::path FileFor(const std::string& path, const char* extension) const;
    void Record(Status status);

    std::filesystem::path outDir_;
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<Image>> images_;  // by entry; null for sounds
    Status status_;
};

// Encodes a RIFF/WAVE file of 16-bit mono PCM.
std::vector<uint8_t> EncodeWav(const Wave& wave);

}  // namespace ts::assetgen
