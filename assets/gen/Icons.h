#pragma once
// Icon glyphs, each drawn into a 100 × 100 box in the sticker look.

#include <cairo.h>

namespace ts::assetgen::glyph {

// Currency and props.
void Diamond(cairo_t* cr);
void Coin(cairo_t* cr);
void Undo(cairo_t* cr);
void MoveOut(cairo_t* cr);
void Shuffle(cairo_t* cr);
void Revive(cairo_t* cr);
void Plus(cairo_t* cr);

// Menus and switches.
void Settings(cairo_t* cr);
void SoundOn(cairo_t* cr);
void SoundOff(cairo_t* cr);
void MusicOn(cairo_t* cr);
void MusicOff(cairo_t* cr);
void VibrationOn(cairo_t* cr);
void VibrationOff(cairo_t* cr);
void Home(cairo_t* cr);
void Back(cairo_t* cr);
void Close(cairo_t* cr);
void Share(cairo_t* cr);
void Copy(cairo_t* cr);
void Language(cairo_t* cr);
void Ranking(cairo_t* cr);
void Wallet(cairo_t* cr);
void Team(cairo_t* cr);
void Notice(cairo_t* cr);
void Gift(cairo_t* cr);
void Task(cairo_t* cr);
void TaskDone(cairo_t* cr);
void Service(cairo_t* cr);
void Shop(cairo_t* cr);

// Form controls.
void EyeOpen(cairo_t* cr);
void EyeClosed(cairo_t* cr);
void CheckOn(cairo_t* cr);
void CheckOff(cairo_t* cr);
void RadioOn(cairo_t* cr);
void RadioOff(cairo_t* cr);
void ArrowDown(cairo_t* cr);
void ArrowUp(cairo_t* cr);

// Sign-in marks.
void Facebook(cairo_t* cr);
void Google(cairo_t* cr);
void AppleMark(cairo_t* cr);

// Contact channels.
void Telegram(cairo_t* cr);
void Messenger(cairo_t* cr);
void WhatsApp(cairo_t* cr);

// Rank medals, shop packs and prizes.
void RankGold(cairo_t* cr);
void RankSilver(cairo_t* cr);
void RankOther(cairo_t* cr);
void PackSmall(cairo_t* cr);
void PackMedium(cairo_t* cr);
void PackLarge(cairo_t* cr);
void PrizeInvite(cairo_t* cr);
void PrizeShare(cairo_t* cr);

// A locked level, logging out.
void Lock(cairo_t* cr);
void Logout(cairo_t* cr);

}  // namespace ts::assetgen::glyph
