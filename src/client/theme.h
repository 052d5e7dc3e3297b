#pragma once
// The palette, the brushes and pens made from it, and the seven role fonts.
#include <windows.h>

#include <array>

#include "platform/handles.h"

namespace tovi::client {

inline constexpr COLORREF rgb(unsigned r, unsigned g, unsigned b) {
    return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

inline constexpr COLORREF kColorWindow = rgb(0xF6, 0xF7, 0xFA);
inline constexpr COLORREF kColorCard = rgb(0xFF, 0xFF, 0xFF);
inline constexpr COLORREF kColorSoft = rgb(0xFA, 0xF6, 0xF2);
inline constexpr COLORREF kColorSuccessBg = rgb(0xE8, 0xF7, 0xEF);
inline constexpr COLORREF kColorErrorBg = rgb(0xFE, 0xEE, 0xEB);
inline constexpr COLORREF kColorAccent = rgb(0xCD, 0x52, 0x14);
inline constexpr COLORREF kColorAccentPressed = rgb(0xAE, 0x3D, 0x0A);
inline constexpr COLORREF kColorText = rgb(0x18, 0x20, 0x30);
inline constexpr COLORREF kColorMuted = rgb(0x65, 0x71, 0x85);
inline constexpr COLORREF kColorSuccess = rgb(0x14, 0x74, 0x4A);
inline constexpr COLORREF kColorError = rgb(0xAC, 0x36, 0x24);
inline constexpr COLORREF kColorBorder = rgb(0xDC, 0xE2, 0xEB);
inline constexpr COLORREF kColorDivider = rgb(0xEA, 0xEE, 0xF4);
inline constexpr COLORREF kColorDisabledText = rgb(0x9B, 0xA4, 0xB2);
inline constexpr COLORREF kColorPrimaryCaption = rgb(0xFF, 0xFF, 0xFF);
// The account warning and the figure it concerns: amber, apart from the accent and
// the error red, dark enough to read on the card.
inline constexpr COLORREF kColorWarning = rgb(0x9E, 0x5A, 0x00);

enum FontRole : int {
    fontBody = 0,
    fontStrong = 1,
    fontSmall = 2,
    fontSection = 3,
    fontSubtitle = 4,
    fontTitle = 5,
    fontFigure = 6,
};
inline constexpr int kFontRoleCount = 7;

class Theme {
  public:
    // The brushes and pens, once per run.
    void createPaints();
    // The seven fonts for dpi; the old ones are deleted, so controls must be given
    // the new ones at once.
    void recreateFonts(unsigned dpi);
    void destroy();

    // The font of a role; any number outside 1..6 gives the body font.
    HFONT font(int role) const;

    HBRUSH brushWindow() const { return brushWindow_.get(); }
    HBRUSH brushCard() const { return brushCard_.get(); }
    HBRUSH brushSoft() const { return brushSoft_.get(); }
    HBRUSH brushSuccess() const { return brushSuccess_.get(); }
    HBRUSH brushError() const { return brushError_.get(); }
    HBRUSH brushAccent() const { return brushAccent_.get(); }
    HBRUSH brushAccentPressed() const { return brushAccentPressed_.get(); }
    HPEN penBorder() const { return penBorder_.get(); }
    HPEN penDivider() const { return penDivider_.get(); }
    // The accent bar and primary buttons have no outline of another colour.
    HPEN penAccent() const { return penAccent_.get(); }
    HPEN penAccentPressed() const { return penAccentPressed_.get(); }
    HBRUSH brushWarning() const { return brushWarning_.get(); }
    HPEN penWarning() const { return penWarning_.get(); }

  private:
    platform::unique_hbrush brushWindow_, brushCard_, brushSoft_, brushSuccess_, brushError_,
        brushAccent_, brushAccentPressed_;
    platform::unique_hpen penBorder_, penDivider_, penAccent_, penAccentPressed_;
    platform::unique_hbrush brushWarning_;
    platform::unique_hpen penWarning_;
    std::array<platform::unique_hfont, kFontRoleCount> fonts_;
};

}  // namespace tovi::client
