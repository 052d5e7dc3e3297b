/*
 * Holds the Client's GDI paint objects in owning handles: one brush or pen for each palette colour
 * that needs one, and one font per role in an array indexed by the role number. createPaints fills
 * the brushes and pens, recreateFonts replaces all seven fonts for a dpi, and destroy releases
 * every handle. font() and the accessors hand out raw handles while keeping ownership, so callers
 * must neither delete them nor keep them past the next recreateFonts or destroy.
 */
#include "client/theme.h"

#include "core/window/client_layout.h"

namespace tovi::client {

namespace {

platform::unique_hbrush makeBrush(COLORREF c) {
    return platform::unique_hbrush(CreateSolidBrush(c));
}
platform::unique_hpen makePen(COLORREF c) {
    return platform::unique_hpen(CreatePen(PS_SOLID, 1, c));
}

// The height comes from fontHeight for these points at this dpi, and width 0 lets the font mapper
// choose the width. A failed CreateFontW leaves a null handle, which font() then returns for that
// role.
platform::unique_hfont makeFont(int points, int weight, unsigned dpi) {
    return platform::unique_hfont(CreateFontW(fontHeight(points, dpi), 0, 0, 0, weight, FALSE,
                                              FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                              CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                              DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI"));
}

}  // namespace

void Theme::createPaints() {
    brushWindow_ = makeBrush(kColorWindow);
    brushCard_ = makeBrush(kColorCard);
    brushSoft_ = makeBrush(kColorSoft);
    brushSuccess_ = makeBrush(kColorSuccessBg);
    brushError_ = makeBrush(kColorErrorBg);
    brushAccent_ = makeBrush(kColorAccent);
    brushAccentPressed_ = makeBrush(kColorAccentPressed);
    penBorder_ = makePen(kColorBorder);
    penDivider_ = makePen(kColorDivider);
    penAccent_ = makePen(kColorAccent);
    penAccentPressed_ = makePen(kColorAccentPressed);
    brushWarning_ = makeBrush(kColorWarning);
    penWarning_ = makePen(kColorWarning);
}

void Theme::recreateFonts(unsigned dpi) {
    // Every old font is released before the first new one is made, so the old handles are already
    // invalid while the new ones are still being created.
    for (auto& f : fonts_) f.reset();
    // Created in the order title, subtitle, section, body, strong, small, figure.
    fonts_[fontTitle] = makeFont(23, FW_BOLD, dpi);
    fonts_[fontSubtitle] = makeFont(10, FW_NORMAL, dpi);
    fonts_[fontSection] = makeFont(12, FW_SEMIBOLD, dpi);
    fonts_[fontBody] = makeFont(10, FW_NORMAL, dpi);
    fonts_[fontStrong] = makeFont(10, FW_SEMIBOLD, dpi);
    fonts_[fontSmall] = makeFont(9, FW_NORMAL, dpi);
    fonts_[fontFigure] = makeFont(17, FW_SEMIBOLD, dpi);
}

void Theme::destroy() {
    for (auto& f : fonts_) f.reset();
    brushWindow_.reset();
    brushCard_.reset();
    brushSoft_.reset();
    brushSuccess_.reset();
    brushError_.reset();
    brushAccent_.reset();
    brushAccentPressed_.reset();
    penBorder_.reset();
    penDivider_.reset();
    penAccent_.reset();
    penAccentPressed_.reset();
    brushWarning_.reset();
    penWarning_.reset();
}

// Role 0 is already fontBody, so the lower bound only catches negative roles: both -1 and 7 end up
// at fonts_[0].
HFONT Theme::font(int role) const {
    if (role < 1 || role >= kFontRoleCount) role = fontBody;
    return fonts_[static_cast<size_t>(role)].get();
}

}  // namespace tovi::client
