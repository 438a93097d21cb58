#include "app/MusicPlayer.h"

namespace ts {

namespace {
MusicPlayer::Factory& InstalledFactory() {
    static MusicPlayer::Factory factory;
    return factory;
}
}  // namespace

void MusicPlayer::SetFactory(Factory factory) {
    InstalledFactory() = std::move(factory);
}

std::unique_ptr<MusicPlayer> MusicPlayer::Create() {
    if (const Factory& f = InstalledFactory()) {
        if (auto player = f()) return player;
    }
    return std::make_unique<SilentMusicPlayer>();
}

}  // namespace ts
