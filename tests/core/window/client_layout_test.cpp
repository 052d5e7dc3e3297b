#include "core/window/client_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tovi {

void PrintTo(const Box& b, std::ostream* os) {
    *os << "(" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}
void PrintTo(const Edges& e, std::ostream* os) {
    *os << "[" << e.left << ", " << e.top << ", " << e.right << ", " << e.bottom << "]";
}

namespace {

constexpr int kRows = 7;

ClientLayout layout(int w, int h, unsigned dpi = 96) {
    auto l = layoutClient(w, h, dpi, kRows);
    EXPECT_TRUE(l.has_value());
    return l.value_or(ClientLayout{});
}

TEST(ScaleTest, RoundsHalfUpAndTreatsLowDpiAs96) {
    struct Case {
        int length;
        unsigned dpi;
        int pixels;
    };
    for (const Case& c : {Case{9, 120, 11}, Case{16, 120, 20}, Case{28, 120, 35}, Case{9, 144, 14},
                          Case{16, 144, 24}, Case{28, 144, 42}, Case{31, 144, 47}, Case{10, 96, 10},
                          Case{10, 72, 10}, Case{10, 0, 10}, Case{0, 144, 0}}) {
        EXPECT_EQ(scaleLength(c.length, c.dpi), c.pixels) << c.length << " at " << c.dpi;
    }
}

TEST(FontHeightTest, PointsToNegativePixelHeights) {
    const int points[] = {9, 10, 12, 17, 23};
    const int at96[] = {-12, -13, -16, -23, -31};
    const int at120[] = {-15, -17, -20, -28, -38};
    const int at144[] = {-18, -20, -24, -34, -46};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(fontHeight(points[i], 96), at96[i]) << points[i];
        EXPECT_EQ(fontHeight(points[i], 120), at120[i]) << points[i];
        EXPECT_EQ(fontHeight(points[i], 144), at144[i]) << points[i];
    }
}

TEST(MinimumTrackingSizeTest, ScalesWithDpi) {
    EXPECT_EQ(minimumTrackingSize(96).width, 940);
    EXPECT_EQ(minimumTrackingSize(96).height, 720);
    EXPECT_EQ(minimumTrackingSize(144).width, 1410);
    EXPECT_EQ(minimumTrackingSize(144).height, 1080);
    EXPECT_EQ(minimumTrackingSize(120).width, 1175);
    EXPECT_EQ(minimumTrackingSize(120).height, 900);
}

TEST(MinimumTrackingSizeTest, NeverExceedsTheWorkArea) {
    // 1920 × 1080 at 150 %, less a taskbar: the designed 1410 × 1080 does not fit.
    const TrackingSize capped = minimumTrackingSize(144, 1920, 1032);
    EXPECT_EQ(capped.width, 1410);
    EXPECT_EQ(capped.height, 1032);
    const TrackingSize narrow = minimumTrackingSize(144, 1366, 728);
    EXPECT_EQ(narrow.width, 1366);
    EXPECT_EQ(narrow.height, 728);
    const TrackingSize roomy = minimumTrackingSize(96, 2560, 1400);
    EXPECT_EQ(roomy.width, 940);
    EXPECT_EQ(roomy.height, 720);
    // An unknown work area leaves the designed size.
    EXPECT_EQ(minimumTrackingSize(120, 0, 0).height, 900);
}

TEST(InitialWindowRectTest, DesignedSizeForTheDpiKeptInsideTheWorkArea) {
    struct Case {
        unsigned dpi;
        Edges work;
        Edges window;
    };
    for (const Case& c : {
             // Room enough: the designed place and size, scaled.
             Case{96, {0, 0, 1920, 1040}, {80, 50, 1200, 890}},
             Case{120, {0, 0, 2560, 1400}, {100, 63, 1500, 1113}},
             // 150 % on 1920 × 1080: as tall as the work area, from its top.
             Case{144, {0, 0, 1920, 1032}, {120, 0, 1800, 1032}},
             // Too wide as well: the whole work area.
             Case{144, {0, 0, 1366, 728}, {0, 0, 1366, 728}},
             // A work area that does not start at the origin (a taskbar on the left).
             Case{96, {60, 0, 1366, 728}, {140, 0, 1260, 728}},
             // Room to the right but not below: moved up, not shrunk.
             Case{96, {0, 0, 1600, 880}, {80, 40, 1200, 880}},
         }) {
        EXPECT_EQ(initialWindowRect(c.dpi, c.work), c.window) << c.dpi;
    }
}

TEST(ClientLayoutTest, EmptyAreaPlacesNothing) {
    EXPECT_FALSE(layoutClient(0, 760, 96, kRows).has_value());
    EXPECT_FALSE(layoutClient(1100, 0, 96, kRows).has_value());
    EXPECT_FALSE(layoutClient(-5, -5, 96, kRows).has_value());
}

TEST(ClientLayoutTest, CompactWideAt96) {
    const ClientLayout l = layout(1100, 760);
    EXPECT_FALSE(l.tall);
    EXPECT_TRUE(l.wideKey);
    EXPECT_EQ(l.title, (Box{42, 12, 824, 32}));
    EXPECT_EQ(l.tagline, (Box{42, 43, 864, 20}));
    EXPECT_EQ(l.version, (Box{862, 20, 210, 20}));
    EXPECT_EQ(l.keyEdit, (Box{48, 135, 574, 31}));
    EXPECT_EQ(l.showKey, (Box{630, 135, 94, 31}));
    EXPECT_EQ(l.connectKey, (Box{48, 172, 150, 30}));
    EXPECT_EQ(l.refresh, (Box{208, 172, 112, 30}));
    EXPECT_EQ(l.telegram, (Box{330, 172, 190, 30}));
    EXPECT_EQ(l.keyState, (Box{752, 83, 300, 24}));
    EXPECT_EQ(l.inlineMessage, (Box{752, 130, 300, 48}));
    EXPECT_EQ(l.keyCard, (Edges{28, 68, 1072, 210}));
    EXPECT_EQ(l.metricsCard, (Edges{28, 220, 1072, 298}));
    EXPECT_EQ(l.appsCard, (Edges{28, 308, 1072, 742}));
    // Four columns of 1004 / 4 = 251.
    EXPECT_EQ(l.metricCaptions[0], (Box{48, 231, 235, 18}));
    EXPECT_EQ(l.metricValues[3], (Box{801, 253, 235, 32}));
    EXPECT_EQ(l.appsTitle, (Box{48, 318, 220, 25}));
    EXPECT_EQ(l.activity, (Box{722, 325, 330, 24}));
    EXPECT_EQ(l.rowHeight, 48);
    ASSERT_EQ(l.rows.size(), 7u);
    EXPECT_EQ(l.rows[0].name, (Box{48, 362, 588, 18}));
    EXPECT_EQ(l.rows[0].status, (Box{48, 382, 588, 16}));
    EXPECT_EQ(l.rows[0].connect, (Box{654, 367, 108, 30}));
    EXPECT_EQ(l.rows[0].launch, (Box{770, 367, 96, 30}));
    EXPECT_EQ(l.rows[0].install, (Box{874, 367, 122, 30}));
    EXPECT_EQ(l.rows[0].more, (Box{1004, 367, 48, 30}));
    EXPECT_EQ(l.rows[6].more, (Box{1004, 655, 48, 30}));
    ASSERT_EQ(l.rowEdges.size(), 7u);
    EXPECT_EQ(l.rowEdges[0], (Edges{48, 358, 1052, 406}));
    EXPECT_EQ(l.rowEdges[6], (Edges{48, 646, 1052, 694}));
}

// The window makes its controls at these boxes and moves them by them: each box
// belongs to the control made at its place in the order.
TEST(ClientLayoutTest, BoxesComeInTheOrderTheControlsAreMade) {
    const ClientLayout l = layout(1100, 760);
    const std::vector<Box> boxes = boxesInCreationOrder(l);
    constexpr size_t kFirstRow = 25;
    ASSERT_EQ(boxes.size(), kFirstRow + 6 * kRows);
    const std::pair<size_t, Box> expected[] = {
        {0, l.title},
        {2, l.version},
        {5, l.keyCaption},
        {6, l.keyEdit},
        {10, l.telegram},
        {13, l.inlineMessage},
        {14, l.metricCaptions[0]},
        {17, l.metricCaptions[3]},
        {18, l.metricValues[0]},
        {21, l.metricValues[3]},
        {22, l.appsTitle},
        {24, l.activity},
        {kFirstRow, l.rows[0].name},
        {kFirstRow + 1, l.rows[0].status},
        {kFirstRow + 2, l.rows[0].connect},
        {kFirstRow + 3, l.rows[0].launch},
        {kFirstRow + 4, l.rows[0].install},
        {kFirstRow + 5, l.rows[0].more},
        {kFirstRow + 6 * 6 + 5, l.rows[6].more},
    };
    for (const auto& [index, box] : expected) EXPECT_EQ(boxes[index], box) << "box " << index;
}

TEST(ClientLayoutTest, TallNarrowAt96) {
    const ClientLayout l = layout(800, 900);
    EXPECT_TRUE(l.tall);
    EXPECT_FALSE(l.wideKey);
    EXPECT_EQ(l.title, (Box{42, 18, 524, 36}));
    EXPECT_EQ(l.keyTitle, (Box{48, 99, 426, 25}));
    EXPECT_EQ(l.keyEdit, (Box{48, 170, 324, 34}));
    EXPECT_EQ(l.keyState, (Box{502, 106, 250, 26}));
    EXPECT_EQ(l.keyCard, (Edges{28, 82, 772, 248}));
    EXPECT_EQ(l.metricsCard, (Edges{28, 262, 772, 362}));
    EXPECT_EQ(l.appsCard, (Edges{28, 376, 772, 882}));
    EXPECT_EQ(l.rowHeight, 56);
    EXPECT_EQ(l.rowEdges[0], (Edges{48, 441, 752, 497}));
    // Buttons centred in the row: 441 + (56 - 32) / 2.
    EXPECT_EQ(l.rows[0].connect, (Box{354, 453, 108, 32}));
    EXPECT_EQ(l.rows[0].name, (Box{48, 447, 288, 19}));
    EXPECT_EQ(l.rows[0].status, (Box{48, 470, 288, 17}));
}

TEST(ClientLayoutTest, VariantsSwitchExactlyAtTheirThresholds) {
    EXPECT_FALSE(layout(1100, 819).tall);
    EXPECT_TRUE(layout(1100, 820).tall);
    EXPECT_FALSE(layout(945, 760).wideKey);
    EXPECT_EQ(layout(945, 760).keyState.width, 250);
    EXPECT_TRUE(layout(946, 760).wideKey);
    EXPECT_EQ(layout(946, 760).keyState.width, 300);
    // At 144 DPI the thresholds scale too.
    EXPECT_FALSE(layout(1650, 1229, 144).tall);
    EXPECT_TRUE(layout(1650, 1230, 144).tall);
    EXPECT_FALSE(layout(1418, 1000, 144).wideKey);
    EXPECT_TRUE(layout(1419, 1000, 144).wideKey);
}

TEST(ClientLayoutTest, ShortAreaLaysThePageOutWholeAndScrollsIt) {
    // The page needs 308 + 50 + 7 · 44 + 10 + 18 = 694 pixels at 96 DPI.
    const ClientLayout l = layout(1100, 681);
    EXPECT_EQ(l.pageHeight, 694);
    EXPECT_EQ(l.scrollOffset, 0);
    EXPECT_EQ(l.appsCard, (Edges{28, 308, 1072, 676}));
    EXPECT_EQ(l.rowHeight, 44);
    EXPECT_EQ(l.rowEdges.back().bottom, 666);  // inside the card

    const ClientLayout shorter = layout(1100, 400);
    EXPECT_EQ(shorter.appsCard.bottom - shorter.appsCard.top, 368);
    EXPECT_EQ(shorter.rowHeight, 44);
    ASSERT_EQ(shorter.rows.size(), 7u);
    EXPECT_LE(shorter.rowEdges.back().bottom, shorter.appsCard.bottom);

    // Exactly tall enough: nothing to scroll, the card ends at the bottom margin.
    const ClientLayout fits = layout(1100, 694);
    EXPECT_EQ(fits.appsCard.bottom, 676);
    EXPECT_EQ(fits.rowEdges.back().bottom, 666);
}

TEST(ClientLayoutTest, NarrowAreaGivesWidthOne) {
    const ClientLayout l = layout(100, 760);
    EXPECT_EQ(l.keyEdit.width, 1);
    EXPECT_EQ(l.keyTitle.width, 1);
    EXPECT_EQ(l.rows[0].name.width, 1);
    EXPECT_EQ(l.metricCaptions[0].width, 1);
    // Positions are kept as computed, however odd.
    EXPECT_EQ(l.version.x, 100 - 28 - 210);
    EXPECT_GT(l.rows[0].connect.width, 1);
}

TEST(ClientLayoutTest, At144EachLengthIsRoundedOnItsOwn) {
    // The 1100 × 760 area of the 96-DPI example, at 144 DPI.
    const ClientLayout l = layout(1650, 1140, 144);
    EXPECT_FALSE(l.tall);
    EXPECT_TRUE(l.wideKey);
    EXPECT_EQ(l.title, (Box{63, 18, 1236, 48}));
    EXPECT_EQ(l.keyEdit, (Box{72, 203, 861, 47}));
    EXPECT_EQ(l.showKey, (Box{945, 203, 141, 47}));
    EXPECT_EQ(l.keyState, (Box{1128, 125, 450, 36}));
    EXPECT_EQ(l.keyCard, (Edges{42, 102, 1608, 315}));
    EXPECT_EQ(l.metricsCard, (Edges{42, 330, 1608, 447}));
    EXPECT_EQ(l.appsCard, (Edges{42, 462, 1608, 1113}));
    EXPECT_EQ(l.rowHeight, 72);
    EXPECT_EQ(l.rows[0].name, (Box{72, 543, 882, 27}));
    EXPECT_EQ(l.rows[0].connect, (Box{981, 550, 162, 45}));
    EXPECT_EQ(l.rows[0].more, (Box{1506, 550, 72, 45}));
}

TEST(ClientLayoutTest, At120SumsOfRoundedLengthsDifferFromRoundedSums) {
    const ClientLayout l = layout(1375, 950, 120);
    EXPECT_FALSE(l.tall);
    EXPECT_EQ(l.title, (Box{53, 15, 1030, 40}));
    EXPECT_EQ(l.keyEdit, (Box{60, 169, 717, 39}));
    // s(68) + s(142) + s(10) = 85 + 178 + 13 = 276, where s(220) would be 275.
    EXPECT_EQ(l.metricsCard.top, 276);
    EXPECT_EQ(l.appsCard, (Edges{35, 387, 1340, 927}));
    EXPECT_EQ(l.rowHeight, 60);
    EXPECT_EQ(l.rows[0].name, (Box{60, 455, 734, 23}));
    EXPECT_EQ(l.rows[0].connect, (Box{817, 461, 135, 38}));
    EXPECT_EQ(l.rows[0].install, (Box{1092, 461, 153, 38}));
}

// A scrolled page is the unscrolled one moved up; the offset stays within the page.
TEST(ClientLayoutTest, ScrollingMovesEveryBoxAndStopsAtThePageEnds) {
    LayoutInput in{1100, 500, 96, kRows};
    const ClientLayout top = *layoutClient(in);
    EXPECT_EQ(top.pageHeight, 694);
    struct Case {
        int asked;
        int used;
    };
    for (const Case& c : {Case{0, 0}, Case{60, 60}, Case{194, 194}, Case{500, 194}, Case{-30, 0}}) {
        in.scrollOffset = c.asked;
        const ClientLayout l = *layoutClient(in);
        EXPECT_EQ(l.scrollOffset, c.used) << c.asked;
        const int d = c.used;
        EXPECT_EQ(l.title.y, top.title.y - d);
        EXPECT_EQ(l.keyEdit.y, top.keyEdit.y - d);
        EXPECT_EQ(l.metricValues[3].y, top.metricValues[3].y - d);
        EXPECT_EQ(l.activity.y, top.activity.y - d);
        EXPECT_EQ(l.rows[6].more.y, top.rows[6].more.y - d);
        EXPECT_EQ(l.rows[6].more.x, top.rows[6].more.x);
        EXPECT_EQ(l.appsCard.bottom, top.appsCard.bottom - d);
        EXPECT_EQ(l.rowEdges[6].top, top.rowEdges[6].top - d);
        EXPECT_EQ(l.accentBar.top, top.accentBar.top - d);
    }
    // Scrolled to the end, the last row's bottom margin ends the client area.
    in.scrollOffset = 10000;
    EXPECT_EQ(layoutClient(in)->appsCard.bottom, 500 - 18);
    // A client area tall enough has nothing to scroll.
    in.height = 800;
    EXPECT_EQ(layoutClient(in)->scrollOffset, 0);
}

// Long messages wrap: their boxes grow to the measured height, the key card grows
// with the inline message, and the rows move down below a tall activity line.
TEST(ClientLayoutTest, WrappedMessagesGrowTheirBoxesAndPushTheRestDown) {
    const ClientLayout plain = layout(1100, 760);
    struct Case {
        int inlineText, activityText;
        int inlineH, keyCardGrowth, activityH, rowShift;
    };
    for (const Case& c : {
             Case{0, 0, 48, 0, 24, 0},
             Case{32, 16, 48, 0, 24, 0},   // two lines and one fit as designed
             Case{64, 0, 64, 0, 24, 0},    // four lines: the box grows inside the card
             Case{96, 0, 96, 32, 24, 32},  // six: the card grows by 62 + 96 + 16 − 142
             Case{0, 48, 48, 0, 48, 21},   // a three-line activity: rows start at 325 + 48 + 6
         }) {
        LayoutInput in{1100, 760, 96, kRows};
        in.inlineTextHeight = c.inlineText;
        in.activityTextHeight = c.activityText;
        const ClientLayout l = *layoutClient(in);
        EXPECT_EQ(l.inlineMessage.height, c.inlineH) << c.inlineText;
        EXPECT_EQ(l.inlineMessage.y, plain.inlineMessage.y);
        EXPECT_EQ(l.keyCard.bottom - plain.keyCard.bottom, c.keyCardGrowth) << c.inlineText;
        EXPECT_EQ(l.metricsCard.top - plain.metricsCard.top, c.keyCardGrowth);
        EXPECT_EQ(l.activity.height, c.activityH) << c.activityText;
        EXPECT_EQ(l.rowEdges[0].top - plain.rowEdges[0].top, c.rowShift) << c.activityText;
        EXPECT_LE(l.inlineMessage.y + l.inlineMessage.height, l.keyCard.bottom);
        EXPECT_LE(l.activity.y + l.activity.height, l.rowEdges[0].top);
        EXPECT_LE(l.rowEdges.back().bottom, l.appsCard.bottom);
    }
}

bool inside(const Box& b, const Edges& e) {
    return b.x >= e.left && b.y >= e.top && b.x + b.width <= e.right && b.y + b.height <= e.bottom;
}

// Labels that wrap at the larger scales or with long texts: each grows to its
// measured height, what stands below it in its column moves down by the growth,
// its card grows around it, and a height the design already holds changes nothing.
TEST(ClientLayoutTest, WrappedLabelsGrowAndPushWhatIsBelowThem) {
    const ClientLayout plain = layout(1100, 760);
    struct Case {
        const char* label;
        int LayoutInput::*measured;
        Box ClientLayout::*box;
        int designed;  // its height at 96 DPI in the compact variant
        // How far, for two more lines of 14 pixels, these move down (a taller title
        // uses the 5 pixels under the tagline first).
        int tagline, keyCaption, keyDetail, inlineMessage, metricsCard, appsCard, firstRow;
    };
    const Case cases[] = {
        {"title", &LayoutInput::titleTextHeight, &ClientLayout::title, 32, 28, 23, 23, 23, 23, 23,
         23},
        {"key hint", &LayoutInput::keyHintTextHeight, &ClientLayout::keyHint, 17, 0, 28, 0, 0, 28,
         28, 28},
        // The right column has room to spare under its message: the card grows
        // by the rest, 62 + 28 + 48 + 16 − 142.
        {"key state", &LayoutInput::keyStateTextHeight, &ClientLayout::keyState, 24, 0, 0, 28, 28,
         12, 12, 12},
        {"key detail", &LayoutInput::keyDetailTextHeight, &ClientLayout::keyDetail, 18, 0, 0, 0, 28,
         12, 12, 12},
        {"figures", &LayoutInput::figureTextHeight, nullptr, 32, 0, 0, 0, 0, 0, 28, 28},
        {"applications hint", &LayoutInput::appsHintTextHeight, &ClientLayout::appsHint, 18, 0, 0,
         0, 0, 0, 0, 28},
        {"row state", &LayoutInput::rowStatusTextHeight, nullptr, 16, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LayoutInput in{1100, 760, 96, kRows};
        in.*c.measured = c.designed;
        EXPECT_EQ(boxesInCreationOrder(*layoutClient(in)), boxesInCreationOrder(plain));

        in.*c.measured = c.designed + 28;
        const ClientLayout l = *layoutClient(in);
        if (c.box) {
            EXPECT_EQ((l.*c.box).height, c.designed + 28);
        }
        EXPECT_EQ(l.tagline.y - plain.tagline.y, c.tagline);
        EXPECT_EQ(l.keyCaption.y - plain.keyCaption.y, c.keyCaption);
        EXPECT_EQ(l.keyEdit.y - plain.keyEdit.y, c.keyCaption);
        EXPECT_EQ(l.telegram.y - plain.telegram.y, c.keyCaption);
        EXPECT_EQ(l.keyDetail.y - plain.keyDetail.y, c.keyDetail);
        EXPECT_EQ(l.inlineMessage.y - plain.inlineMessage.y, c.inlineMessage);
        EXPECT_EQ(l.metricsCard.top - plain.metricsCard.top, c.metricsCard);
        EXPECT_EQ(l.appsCard.top - plain.appsCard.top, c.appsCard);
        EXPECT_EQ(l.rowEdges[0].top - plain.rowEdges[0].top, c.firstRow);
        EXPECT_LE(l.tagline.y + l.tagline.height, l.keyCard.top);
        for (const Box* b : {&l.keyHint, &l.keyState, &l.keyDetail, &l.inlineMessage, &l.telegram})
            EXPECT_TRUE(inside(*b, l.keyCard));
        for (const Box& b : l.metricValues) EXPECT_TRUE(inside(b, l.metricsCard));
        EXPECT_TRUE(inside(l.appsHint, l.appsCard));
        for (size_t r = 0; r < l.rows.size(); ++r) {
            EXPECT_TRUE(inside(l.rows[r].status, l.rowEdges[r])) << r;
            EXPECT_TRUE(inside(l.rows[r].more, l.rowEdges[r])) << r;
            EXPECT_LE(l.rowEdges[r].bottom, l.appsCard.bottom) << r;
        }
    }
    // A state of three lines makes every row taller by the two it adds, its
    // buttons kept in the middle; the page grows by the seven rows' growth.
    LayoutInput in{1100, 760, 96, kRows};
    in.rowStatusTextHeight = 16 + 28;
    const ClientLayout l = *layoutClient(in);
    EXPECT_EQ(l.rows[0].status.height, 44);
    EXPECT_EQ(l.rowHeight, 44 + 28);
    EXPECT_EQ(l.rows[0].connect.y - l.rowEdges[0].top, (72 - 30) / 2);
    EXPECT_EQ(l.pageHeight - plain.pageHeight, 7 * 28);
}

// The first window on common laptop and desktop screens at 100–200 %: it lies
// inside the work area, its minimum fits there too, and every row can be
// scrolled into the client area, with no scrolling where the page fits.
TEST(ClientLayoutTest, EveryRowIsReachableOnCommonScreensAndScales) {
    struct Screen {
        int width, height;
    };
    for (const Screen screen : {Screen{1366, 768}, Screen{1920, 1080}, Screen{2560, 1440}}) {
        for (const unsigned dpi : {96u, 120u, 144u, 168u, 192u}) {
            const std::string where = std::to_string(screen.width) + "x" +
                                      std::to_string(screen.height) + " at " + std::to_string(dpi);
            // A bottom taskbar, and a Windows 10 frame around the client area.
            const Edges work{0, 0, screen.width, screen.height - scaleLength(48, dpi)};
            const Edges window = initialWindowRect(dpi, work);
            EXPECT_GE(window.left, work.left) << where;
            EXPECT_GE(window.top, work.top) << where;
            EXPECT_LE(window.right, work.right) << where;
            EXPECT_LE(window.bottom, work.bottom) << where;
            const TrackingSize minimum = minimumTrackingSize(dpi, work.right, work.bottom);
            EXPECT_LE(minimum.height, work.bottom - work.top) << where;
            EXPECT_LE(minimum.width, work.right - work.left) << where;

            for (const int windowHeight : {window.bottom - window.top, minimum.height}) {
                const int clientW = window.right - window.left - 2 * scaleLength(8, dpi);
                const int clientH = windowHeight - scaleLength(31, dpi) - scaleLength(8, dpi);
                LayoutInput in{clientW, clientH, dpi, kRows};
                const ClientLayout first = *layoutClient(in);
                in.scrollOffset = 1 << 20;
                const ClientLayout last = *layoutClient(in);
                EXPECT_EQ(first.scrollOffset, 0) << where;
                EXPECT_EQ(last.scrollOffset, std::max(0, first.pageHeight - clientH)) << where;
                EXPECT_GE(first.title.y, 0) << where;
                EXPECT_GE(first.keyCard.top, 0) << where;
                ASSERT_EQ(last.rows.size(), 7u);
                const Box& hermes = last.rows[6].more;
                EXPECT_GE(hermes.y, 0) << where;
                EXPECT_LE(hermes.y + hermes.height, clientH) << where;
                EXPECT_LE(last.rowEdges[6].bottom, last.appsCard.bottom) << where;
                EXPECT_LE(last.appsCard.bottom, clientH) << where;
                // Row buttons never overlap the name column.
                EXPECT_GT(first.rows[0].name.width, 1) << where;
                if (first.pageHeight <= clientH) {
                    EXPECT_EQ(last.scrollOffset, 0) << where;
                    EXPECT_EQ(last.appsCard, first.appsCard) << where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tovi
