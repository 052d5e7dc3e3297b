// The update band and the check button in the page layout.
#include <gtest/gtest.h>

#include <string>

#include "core/window/client_layout.h"

namespace tovi {
namespace {

// Every layout is made with the same row count, so any difference between the two layouts compared
// below comes from the update band alone.
constexpr int kRows = 7;

// True when box b lies wholly within the edges, borders included; Edges hold absolute left, top,
// right and bottom, while a Box holds an origin and a size.
bool inside(const Box& b, const Edges& e) {
    return b.x >= e.left && b.y >= e.top && b.x + b.width <= e.right && b.y + b.height <= e.bottom;
}

// The inequalities are strict, so boxes that only share a border do not overlap: a at x 0 width 10
// and b at x 10 give 10 < 10, false.
bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// At every scale, with and without notes and with and without the account warning:
// the update band stands first under the header, in view; its text, notes and button
// inside it; the warning band follows it and the cards move down by the band and a
// gap; the check button sits under the version and touches no header label.
TEST(ClientLayoutUpdateTest, TheUpdateBandStandsAboveTheWarning) {
    // 4 scales × 2 heights × 2 × 2 give 32 pairs of layouts, and each failure is labelled with
    // `where`.
    for (const unsigned dpi : {96u, 120u, 144u, 192u}) {
        for (const int height : {720, 900}) {
            for (const bool notes : {false, true}) {
                for (const bool warned : {false, true}) {
                    const std::string where = std::to_string(dpi) + " " + std::to_string(height) +
                                              (notes ? " notes" : "") + (warned ? " warned" : "");
                    // Lengths are written at 96 dpi and scaled here through scaleLength, so the
                    // expectations round exactly as the layout does.
                    auto s = [dpi](int v) { return scaleLength(v, dpi); };
                    LayoutInput in{s(1100), s(height), dpi, kRows};
                    in.warningShown = warned;
                    in.checkUpdatesShown = true;
                    // The layout without the band is the baseline for the distances things move;
                    // the check button is shown in both, so it changes nothing between them.
                    const ClientLayout plain = *layoutClient(in);
                    in.updateShown = true;
                    in.updateNotesShown = notes;
                    const ClientLayout shown = *layoutClient(in);

                    // Without updateShown both the band and its button are empty.
                    EXPECT_EQ(plain.updateBand, Edges{}) << where;
                    EXPECT_EQ(plain.updateAction, Box{}) << where;
                    const Edges& band = shown.updateBand;
                    EXPECT_GE(band.top, shown.tagline.y + shown.tagline.height) << where;
                    EXPECT_LE(band.bottom, s(height)) << where;
                    EXPECT_EQ(band.left, shown.keyCard.left) << where;
                    EXPECT_EQ(band.right, shown.keyCard.right) << where;
                    EXPECT_TRUE(inside(shown.updateText, band)) << where;
                    EXPECT_TRUE(inside(shown.updateAction, band)) << where;
                    EXPECT_FALSE(overlap(shown.updateText, shown.updateAction)) << where;
                    if (notes) {
                        EXPECT_TRUE(inside(shown.updateNotes, band)) << where;
                        EXPECT_GE(shown.updateNotes.y,
                                  shown.updateAction.y + shown.updateAction.height)
                            << where;
                    } else {
                        EXPECT_EQ(shown.updateNotes, Box{}) << where;
                    }
                    // The gap follows the page: s(14) when the layout is tall, s(10) otherwise.
                    // With a band 60 high on a short page at 96 dpi, moved = 60 + 10 = 70.
                    const int gap = shown.tall ? s(14) : s(10);
                    const int moved = band.bottom - band.top + gap;
                    if (warned) {
                        EXPECT_EQ(shown.warningBand.top, band.bottom + gap) << where;
                        EXPECT_EQ(shown.warningBand.top - plain.warningBand.top, moved) << where;
                    }
                    // The cards and the first row's name move down by the same amount as the
                    // warning band.
                    EXPECT_EQ(shown.keyCard.top - plain.keyCard.top, moved) << where;
                    EXPECT_EQ(shown.rows[0].name.y - plain.rows[0].name.y, moved) << where;

                    for (const Box& label : {shown.title, shown.tagline, shown.version})
                        EXPECT_FALSE(overlap(shown.checkUpdates, label)) << where;
                    EXPECT_LE(shown.checkUpdates.y + shown.checkUpdates.height, band.top) << where;
                    EXPECT_EQ(shown.checkUpdates.x + shown.checkUpdates.width,
                              shown.version.x + shown.version.width)
                        << where;
                }
            }
        }
    }
}

TEST(ClientLayoutUpdateTest, TheBandAndTheButtonScrollWithThePage) {
    LayoutInput in{1100, 600, 96, kRows};
    in.updateShown = in.updateNotesShown = in.checkUpdatesShown = true;
    const ClientLayout top = *layoutClient(in);
    // Without checkUpdatesShown the check button is an empty box.
    EXPECT_EQ(layoutClient(LayoutInput{1100, 600, 96, kRows})->checkUpdates, Box{});
    in.scrollOffset = 50;
    const ClientLayout scrolled = *layoutClient(in);
    // Asserted first: if the offset were not taken as given, the shifts checked below would mean
    // nothing.
    ASSERT_EQ(scrolled.scrollOffset, 50);
    EXPECT_EQ(scrolled.updateBand.top, top.updateBand.top - 50);
    for (const auto& [a, b] : {std::pair{scrolled.updateText, top.updateText},
                               std::pair{scrolled.updateNotes, top.updateNotes},
                               std::pair{scrolled.updateAction, top.updateAction},
                               std::pair{scrolled.checkUpdates, top.checkUpdates}})
        EXPECT_EQ(a.y, b.y - 50);
}

}  // namespace
}  // namespace tovi
