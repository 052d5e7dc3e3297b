#include "core/window/client_layout.h"

#include <algorithm>

namespace tovi {

namespace {

unsigned effectiveDpi(unsigned dpi) {
    return dpi < kBaseDpi ? kBaseDpi : dpi;
}

// A box as the window receives it: never narrower or lower than one pixel.
Box place(int x, int y, int width, int height) {
    return Box{x, y, width > 0 ? width : 1, height > 0 ? height : 1};
}

}  // namespace

int scaleLength(int length96, unsigned dpi) {
    const long long v = static_cast<long long>(length96) * effectiveDpi(dpi) + 48;
    // floor division, also for negative lengths
    long long q = v / 96;
    if (v % 96 != 0 && v < 0) --q;
    return static_cast<int>(q);
}

int fontHeight(int points, unsigned dpi) {
    const long long v = static_cast<long long>(points) * effectiveDpi(dpi) + 36;
    return -static_cast<int>(v / 72);
}

TrackingSize minimumTrackingSize(unsigned dpi) {
    return {scaleLength(940, dpi), scaleLength(720, dpi)};
}

TrackingSize minimumTrackingSize(unsigned dpi, int workWidth, int workHeight) {
    TrackingSize size = minimumTrackingSize(dpi);
    if (workWidth > 0) size.width = std::min(size.width, workWidth);
    if (workHeight > 0) size.height = std::min(size.height, workHeight);
    return size;
}

Edges initialWindowRect(unsigned dpi, const Edges& work) {
    const int workW = work.right - work.left;
    const int workH = work.bottom - work.top;
    const int width = workW > 0 ? std::min(scaleLength(1120, dpi), workW) : scaleLength(1120, dpi);
    const int height = workH > 0 ? std::min(scaleLength(840, dpi), workH) : scaleLength(840, dpi);
    // The designed offset from the work area's corner, pulled back where the
    // window would otherwise cross its far edges.
    const int left =
        std::max(work.left, std::min(work.left + scaleLength(80, dpi), work.right - width));
    const int top =
        std::max(work.top, std::min(work.top + scaleLength(50, dpi), work.bottom - height));
    return {left, top, left + width, top + height};
}

namespace {

void shift(Box& b, int dy) {
    b.y += dy;
}

void shift(Edges& e, int dy) {
    e.top += dy;
    e.bottom += dy;
}

// Moves the whole page up by dy pixels.
void scrollPage(ClientLayout& L, int dy) {
    for (Box* b : {&L.title, &L.tagline, &L.version, &L.keyTitle, &L.keyHint, &L.keyCaption,
                   &L.keyEdit, &L.showKey, &L.connectKey, &L.refresh, &L.telegram, &L.keyState,
                   &L.keyDetail, &L.inlineMessage, &L.appsTitle, &L.appsHint, &L.activity}) {
        shift(*b, -dy);
    }
    for (Box& b : L.metricCaptions) shift(b, -dy);
    for (Box& b : L.metricValues) shift(b, -dy);
    for (AgentRowBoxes& r : L.rows) {
        for (Box* b : {&r.name, &r.status, &r.connect, &r.launch, &r.install, &r.more})
            shift(*b, -dy);
    }
    for (Box* b : {&L.warningText, &L.warningAction, &L.staleNote, &L.inlineAction, &L.updateText,
                   &L.updateNotes, &L.updateAction, &L.checkUpdates})
        shift(*b, -dy);
    for (Edges* e : {&L.keyCard, &L.metricsCard, &L.appsCard, &L.accentBar, &L.warningBand,
                     &L.updateBand})
        shift(*e, -dy);
    for (Edges& e : L.rowEdges) shift(e, -dy);
}

}  // namespace

std::optional<ClientLayout> layoutClient(int W, int H, unsigned dpi, int rowCount) {
    return layoutClient(LayoutInput{W, H, dpi, rowCount, 0, 0, 0, false, false});
}

std::optional<ClientLayout> layoutClient(const LayoutInput& in) {
    const int W = in.width;
    if (W <= 0 || in.height <= 0) return std::nullopt;
    const unsigned dpi = in.dpi;
    const int rowCount = in.rowCount;
    auto s = [dpi](int v) { return scaleLength(v, dpi); };

    ClientLayout L;
    L.tall = in.height >= s(820);
    // The compact value a or the tall value b, each scaled on its own.
    auto v = [&](int a, int b) { return s(L.tall ? b : a); };

    // How much taller than designed a label must be for its measured text.
    auto beyond = [](int designed, int measured) { return std::max(0, measured - designed); };

    // The vertical measures that wrapped texts can stretch, and the height the
    // page needs with them.
    const int titleH = v(32, 36) + beyond(v(32, 36), in.titleTextHeight);
    const int taglineTop = v(43, 52) + titleH - v(32, 36);
    const int taglineH = v(20, 22);
    const int inlineTop = v(62, 83);
    const int inlineH = std::max(s(48), in.inlineTextHeight);
    const int G = v(10, 14);
    // The warning band takes the key card's place at the top of the page, which is
    // in view at every window size, and the cards move down by its height.
    // A title taller than designed takes the room under the tagline first.
    const int updateTop = std::max(v(68, 82), taglineTop + taglineH);
    const int updateH = in.updateNotesShown ? s(64) : s(44);
    const int bandTop = updateTop + (in.updateShown ? updateH + G : 0);
    const int bandH = s(44);
    const int KT = bandTop + (in.warningShown ? bandH + G : 0);
    // The key card's left column moves down below a wrapped hint, its right column
    // below a wrapped state and detail.
    const int keyHintH = v(17, 18) + beyond(v(17, 18), in.keyHintTextHeight);
    const int leftShift = keyHintH - v(17, 18);
    const int stateH = v(24, 26) + beyond(v(24, 26), in.keyStateTextHeight);
    const int detailH = v(18, 20) + beyond(v(18, 20), in.keyDetailTextHeight);
    const int detailShift = stateH - v(24, 26);
    const int inlineShift = detailShift + detailH - v(18, 20);
    const int inlineActionGap = s(8);
    const int inlineActionH = v(30, 34);
    const int inlineActionRoom = in.inlineActionShown ? inlineActionGap + inlineActionH : 0;
    const int KH = std::max(v(142, 166) + leftShift,
                            inlineTop + inlineShift + inlineH + inlineActionRoom + s(16));
    const int MT = KT + KH + G;
    const int figureH = s(32) + beyond(s(32), in.figureTextHeight);
    const int staleTop = v(66, 78) + figureH - s(32);
    const int staleH = s(18);
    const int MH = v(78, 100) + figureH - s(32) + (in.staleShown ? staleH : 0);
    const int AT = MT + MH + G;
    const int appsHintH = s(18) + beyond(s(18), in.appsHintTextHeight);
    const int activityTop = AT + v(17, 25);
    const int activityH = std::max(s(24), in.activityTextHeight);
    const int LT = std::max(AT + v(50, 65) + appsHintH - s(18), activityTop + activityH + s(6));
    const int n = rowCount > 0 ? rowCount : 1;
    const int rowStatusH = v(16, 17) + beyond(v(16, 17), in.rowStatusTextHeight);
    const int lo = v(44, 48) + rowStatusH - v(16, 17);
    const int hi = v(48, 56) + rowStatusH - v(16, 17);
    L.pageHeight = std::max(AT + s(330), LT + n * lo + s(10)) + s(18);
    // A client area shorter than the page shows a part of the page laid out at its full height.
    const int H = std::max(in.height, L.pageHeight);

    const int M = s(28);
    const int innerX = M + s(20);
    const int innerW = W - 2 * M - s(40);
    L.wideKey = innerW >= s(850);
    const int SW = L.wideKey ? s(300) : s(250);
    const int LW = innerW - SW - M;
    const int SX = innerX + innerW - SW;

    // Header, on the window background.
    L.title = place(M + s(14), v(12, 18), W - 2 * M - s(220), titleH);
    // The tagline leaves room beside it for the check button under the version.
    L.tagline = place(M + s(14), taglineTop, W - 2 * M - s(in.checkUpdatesShown ? 224 : 180), taglineH);
    L.version = place(W - M - s(210), v(20, 27), s(210), v(20, 22));
    L.accentBar = {s(28), s(25), s(34), s(61)};
    // Right-aligned under the version, beside the tagline.
    if (in.checkUpdatesShown) L.checkUpdates = place(W - M - s(200), v(44, 53), s(200), v(22, 24));

    // Key card.
    L.keyCard = {M, KT, W - M, KT + KH};
    L.keyTitle = place(innerX, KT + v(10, 17), LW, v(22, 25));
    L.keyHint = place(innerX, KT + v(31, 43), LW, keyHintH);
    const int LK = KT + leftShift;
    L.keyCaption = place(innerX, LK + v(50, 68), LW, v(16, 18));
    L.keyEdit = place(innerX, LK + v(67, 88), LW - s(8) - s(94), v(31, 34));
    L.showKey = place(innerX + LW - s(94), LK + v(67, 88), s(94), v(31, 34));
    L.connectKey = place(innerX, LK + v(104, 126), s(150), v(30, 34));
    L.refresh = place(innerX + s(160), LK + v(104, 126), s(112), v(30, 34));
    L.telegram = place(innerX + s(282), LK + v(104, 126), s(190), v(30, 34));
    L.keyState = place(SX, KT + v(15, 24), SW, stateH);
    L.keyDetail = place(SX, KT + detailShift + v(39, 53), SW, detailH);
    L.inlineMessage = place(SX, KT + inlineShift + inlineTop, SW, inlineH);
    if (in.inlineActionShown)
        L.inlineAction = place(SX, KT + inlineShift + inlineTop + inlineH + inlineActionGap, SW,
                               inlineActionH);

    if (in.warningShown) {
        L.warningBand = {M, bandTop, W - M, bandTop + bandH};
        const int actionW = s(180);
        const int actionH = s(30);
        const int actionX = W - M - s(8) - actionW;
        L.warningAction = place(actionX, bandTop + (bandH - actionH) / 2, actionW, actionH);
        const int textX = M + s(16);
        const int textH = s(22);
        L.warningText = place(textX, bandTop + (bandH - textH) / 2, actionX - s(12) - textX, textH);
    }

    if (in.updateShown) {
        L.updateBand = {M, updateTop, W - M, updateTop + updateH};
        const int actionW = s(180);
        const int actionH = s(30);
        const int actionX = W - M - s(8) - actionW;
        L.updateAction = place(actionX, updateTop + (s(44) - actionH) / 2, actionW, actionH);
        const int textX = M + s(16);
        const int textH = s(22);
        L.updateText = place(textX, updateTop + (s(44) - textH) / 2, actionX - s(12) - textX, textH);
        if (in.updateNotesShown)
            L.updateNotes = place(textX, updateTop + s(38), W - M - s(16) - textX, s(20));
    }

    // Figures card: four columns of caption over value.
    L.metricsCard = {M, MT, W - M, MT + MH};
    const int CW = innerW / 4;
    for (int j = 0; j < 4; ++j) {
        const auto k = static_cast<size_t>(j);
        L.metricCaptions[k] = place(innerX + j * CW, MT + v(11, 18), CW - s(16), s(18));
        L.metricValues[k] = place(innerX + j * CW, MT + v(33, 43), CW - s(16), figureH);
    }
    if (in.staleShown) L.staleNote = place(innerX, MT + staleTop, innerW, staleH);

    // Applications card: down to the bottom margin, but never shorter than its minimum.
    const int AB = std::max(H - s(18), AT + s(330));
    L.appsCard = {M, AT, W - M, AB};
    L.appsTitle = place(innerX, AT + v(10, 16), s(220), s(25));
    L.appsHint = place(innerX, AT + v(31, 41), innerW - s(310), appsHintH);
    L.activity = place(W - M - s(350), activityTop, s(330), activityH);

    // Agent rows, buttons chained leftwards from the content's right edge.
    const int q = (AB - LT - s(10)) / n;
    L.rowHeight = std::max(std::min(q, hi), lo);
    const int BH = v(30, 32);
    const int moreX = innerX + innerW - s(48);
    const int installX = moreX - s(8) - s(122);
    const int launchX = installX - s(8) - s(96);
    const int connectX = launchX - s(8) - s(108);
    const int NW = connectX - s(18) - innerX;
    for (int i = 0; i < rowCount; ++i) {
        const int RT = LT + i * L.rowHeight;
        const int BY = RT + (L.rowHeight - BH) / 2;
        AgentRowBoxes r;
        r.name = place(innerX, RT + v(4, 6), NW, v(18, 19));
        r.status = place(innerX, RT + v(24, 29), NW, rowStatusH);
        r.connect = place(connectX, BY, s(108), BH);
        r.launch = place(launchX, BY, s(96), BH);
        r.install = place(installX, BY, s(122), BH);
        r.more = place(moreX, BY, s(48), BH);
        L.rows.push_back(r);
        L.rowEdges.push_back({innerX, RT, innerX + innerW, RT + L.rowHeight});
    }

    L.scrollOffset = std::clamp(in.scrollOffset, 0, std::max(0, L.pageHeight - in.height));
    if (L.scrollOffset != 0) scrollPage(L, L.scrollOffset);
    return L;
}

std::vector<Box> boxesInCreationOrder(const ClientLayout& L) {
    std::vector<Box> boxes = {L.title,      L.tagline,  L.version,   L.keyTitle,     L.keyHint,
                              L.keyCaption, L.keyEdit,  L.showKey,   L.connectKey,   L.refresh,
                              L.telegram,   L.keyState, L.keyDetail, L.inlineMessage};
    boxes.insert(boxes.end(), L.metricCaptions.begin(), L.metricCaptions.end());
    boxes.insert(boxes.end(), L.metricValues.begin(), L.metricValues.end());
    boxes.insert(boxes.end(), {L.appsTitle, L.appsHint, L.activity});
    for (const AgentRowBoxes& r : L.rows) {
        boxes.insert(boxes.end(), {r.name, r.status, r.connect, r.launch, r.install, r.more});
    }
    return boxes;
}

}  // namespace tovi
