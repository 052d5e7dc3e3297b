/*
 * Turns a client area's size, the DPI and a row count into every control's box, using plain
 * arithmetic and no window calls. Each design length is in 96-DPI units and goes through
 * scaleLength on its own. The tall and compact variants choose between two design lengths before
 * scaling. Cards stack downward, each starting where the previous one ended plus a gap, and the
 * rows share whatever height the last card has left.
 */
#include "core/client_layout.h"

#include <algorithm>

namespace tovi {

namespace {

// A DPI below 96 is raised to 96, so boxes never shrink below their design size.
unsigned effectiveDpi(unsigned dpi) {
    return dpi < kBaseDpi ? kBaseDpi : dpi;
}

// A box as the window receives it: never narrower or lower than one pixel.
Box place(int x, int y, int width, int height) {
    return Box{x, y, width > 0 ? width : 1, height > 0 ? height : 1};
}

}  // namespace

int scaleLength(int length96, unsigned dpi) {
    // Adding 48 (half of 96) before dividing rounds half up. For example, 15 at 144 DPI gives 2160
    // + 48 = 2208, and 2208 / 96 = 23 for the exact 22.5.
    const long long v = static_cast<long long>(length96) * effectiveDpi(dpi) + 48;
    // floor division, also for negative lengths
    long long q = v / 96;
    // Division truncates toward zero. For -1 at 96 DPI, v = -48 and q = 0, and this step makes it
    // -1, the floor.
    if (v % 96 != 0 && v < 0) --q;
    return static_cast<int>(q);
}

int fontHeight(int points, unsigned dpi) {
    // Adding 36 (half of 72) rounds half up for positive sizes. For example, 9 points at 96 DPI
    // gives 900 / 72 = 12, which is returned as -12.
    const long long v = static_cast<long long>(points) * effectiveDpi(dpi) + 36;
    return -static_cast<int>(v / 72);
}

TrackingSize minimumTrackingSize(unsigned dpi) {
    return {scaleLength(940, dpi), scaleLength(720, dpi)};
}

std::optional<ClientLayout> layoutClient(int W, int H, unsigned dpi, int rowCount) {
    if (W <= 0 || H <= 0) return std::nullopt;
    auto s = [dpi](int v) { return scaleLength(v, dpi); };

    ClientLayout L;
    L.tall = H >= s(820);
    // The compact value a or the tall value b, each scaled on its own.
    auto v = [&](int a, int b) { return s(L.tall ? b : a); };

    const int M = s(28);
    const int innerX = M + s(20);
    const int innerW = W - 2 * M - s(40);
    // At 96 DPI a 1000-pixel-wide area gives M = 28 and innerW = 1000 - 56 - 40 = 904, so the wide
    // column applies: SW = 300, LW = 904 - 300 - 28 = 576 and SX = 652.
    L.wideKey = innerW >= s(850);
    const int SW = L.wideKey ? s(300) : s(250);
    const int LW = innerW - SW - M;
    const int SX = innerX + innerW - SW;

    // Header, on the window background.
    L.title = place(M + s(14), v(12, 18), W - 2 * M - s(220), v(32, 36));
    L.tagline = place(M + s(14), v(43, 52), W - 2 * M - s(180), v(20, 22));
    L.version = place(W - M - s(210), v(20, 27), s(210), v(20, 22));

    // Key card.
    const int KT = v(68, 82);
    const int KH = v(142, 166);
    L.keyCard = {M, KT, W - M, KT + KH};
    L.keyTitle = place(innerX, KT + v(10, 17), LW, v(22, 25));
    L.keyHint = place(innerX, KT + v(31, 43), LW, v(17, 18));
    L.keyCaption = place(innerX, KT + v(50, 68), LW, v(16, 18));
    L.keyEdit = place(innerX, KT + v(67, 88), LW - s(8) - s(94), v(31, 34));
    L.showKey = place(innerX + LW - s(94), KT + v(67, 88), s(94), v(31, 34));
    L.connectKey = place(innerX, KT + v(104, 126), s(150), v(30, 34));
    L.refresh = place(innerX + s(160), KT + v(104, 126), s(112), v(30, 34));
    L.telegram = place(innerX + s(282), KT + v(104, 126), s(190), v(30, 34));
    L.keyState = place(SX, KT + v(15, 24), SW, v(24, 26));
    L.keyDetail = place(SX, KT + v(39, 53), SW, v(18, 20));
    L.inlineMessage = place(SX, KT + v(62, 83), SW, s(48));

    // Figures card: four columns of caption over value.
    const int G = v(10, 14);
    const int MT = KT + KH + G;
    const int MH = v(78, 100);
    L.metricsCard = {M, MT, W - M, MT + MH};
    const int CW = innerW / 4;
    for (int j = 0; j < 4; ++j) {
        const auto k = static_cast<size_t>(j);
        L.metricCaptions[k] = place(innerX + j * CW, MT + v(11, 18), CW - s(16), s(18));
        L.metricValues[k] = place(innerX + j * CW, MT + v(33, 43), CW - s(16), s(32));
    }

    // Applications card: down to the bottom margin, but never shorter than its minimum.
    const int AT = MT + MH + G;
    // The card grows with the window but keeps at least 330 design pixels, so on a short window
    // its bottom passes the client area's bottom.
    const int AB = std::max(H - s(18), AT + s(330));
    L.appsCard = {M, AT, W - M, AB};
    L.appsTitle = place(innerX, AT + v(10, 16), s(220), s(25));
    L.appsHint = place(innerX, AT + v(31, 41), innerW - s(310), s(18));
    L.activity = place(W - M - s(350), AT + v(17, 25), s(330), s(24));

    // Agent rows, buttons chained leftwards from the content's right edge.
    const int n = rowCount > 0 ? rowCount : 1;
    const int LT = AT + v(50, 65);
    const int q = (AB - LT - s(10)) / n;
    const int lo = v(44, 48);
    const int hi = v(48, 56);
    // Each row's share is clamped between lo and hi. When many rows leave less than lo each, lo
    // wins and the rows run past the card.
    L.rowHeight = std::max(std::min(q, hi), lo);
    const int BH = v(30, 32);
    const int moreX = innerX + innerW - s(48);
    const int installX = moreX - s(8) - s(122);
    const int launchX = installX - s(8) - s(96);
    const int connectX = launchX - s(8) - s(108);
    const int NW = connectX - s(18) - innerX;
    for (int i = 0; i < rowCount; ++i) {
        const int RT = LT + i * L.rowHeight;
        // Centres the buttons vertically in the row. Any odd leftover pixel goes below them.
        const int BY = RT + (L.rowHeight - BH) / 2;
        AgentRowBoxes r;
        r.name = place(innerX, RT + v(4, 6), NW, v(18, 19));
        r.status = place(innerX, RT + v(24, 29), NW, v(16, 17));
        r.connect = place(connectX, BY, s(108), BH);
        r.launch = place(launchX, BY, s(96), BH);
        r.install = place(installX, BY, s(122), BH);
        r.more = place(moreX, BY, s(48), BH);
        L.rows.push_back(r);
        L.rowEdges.push_back({innerX, RT, innerX + innerW, RT + L.rowHeight});
    }
    return L;
}

}  // namespace tovi
