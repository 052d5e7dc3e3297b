#include "core/client_layout.h"

#include <gtest/gtest.h>

#include <ostream>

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

TEST(ClientLayoutTest, ShortAreaKeepsTheMinimumCardAndLetsRowsOverflow) {
    const ClientLayout l = layout(1100, 681);
    EXPECT_EQ(l.appsCard, (Edges{28, 308, 1072, 663}));
    EXPECT_EQ(l.rowHeight, 44);
    EXPECT_EQ(l.rowEdges.back().bottom, 666);  // 3 past the card

    const ClientLayout shorter = layout(1100, 400);
    EXPECT_EQ(shorter.appsCard.bottom - shorter.appsCard.top, 330);
    EXPECT_EQ(shorter.rowHeight, 44);
    EXPECT_EQ(shorter.rowEdges.back().bottom - shorter.appsCard.top, 358);
    ASSERT_EQ(shorter.rows.size(), 7u);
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

}  // namespace
}  // namespace tovi
