// The account warning band, the note under stale figures and the button under the
// inline message in the page layout.
#include <gtest/gtest.h>

#include <string>

#include "core/window/client_layout.h"

namespace tovi {
namespace {

constexpr int kRows = 7;

bool inside(const Box& b, const Edges& e) {
    return b.x >= e.left && b.y >= e.top && b.x + b.width <= e.right && b.y + b.height <= e.bottom;
}

// On the laptop and desktop screens at 100–200 %, at the first window's size and
// at the smallest the user can make it: the band stands above the key card in the
// unscrolled page, fully in the client area, its text beside its button and wide
// enough for the longest warning; the cards below move down by the band and a gap.
TEST(ClientLayoutNoticeTest, TheWarningBandIsInViewAtEveryScreenAndScale) {
    struct Screen {
        int width, height;
    };
    for (const Screen screen : {Screen{1366, 768}, Screen{1920, 1080}}) {
        for (const unsigned dpi : {96u, 120u, 144u, 168u, 192u}) {
            const std::string where = std::to_string(screen.width) + "x" +
                                      std::to_string(screen.height) + " at " + std::to_string(dpi);
            auto s = [dpi](int v) { return scaleLength(v, dpi); };
            const Edges work{0, 0, screen.width, screen.height - s(48)};
            const Edges window = initialWindowRect(dpi, work);
            const TrackingSize minimum = minimumTrackingSize(dpi, work.right, work.bottom);
            for (const int windowHeight : {window.bottom - window.top, minimum.height}) {
                const int clientW = window.right - window.left - 2 * s(8);
                const int clientH = windowHeight - s(31) - s(8);
                LayoutInput in{clientW, clientH, dpi, kRows};
                const ClientLayout plain = *layoutClient(in);
                in.warningShown = true;
                const ClientLayout warned = *layoutClient(in);

                EXPECT_EQ(plain.warningBand, Edges{}) << where;
                EXPECT_EQ(plain.warningText, Box{}) << where;
                const Edges& band = warned.warningBand;
                EXPECT_GE(band.top, warned.tagline.y + warned.tagline.height) << where;
                EXPECT_LE(band.bottom, clientH) << where;
                EXPECT_EQ(band.left, warned.keyCard.left) << where;
                EXPECT_EQ(band.right, warned.keyCard.right) << where;
                EXPECT_TRUE(inside(warned.warningText, band)) << where;
                EXPECT_TRUE(inside(warned.warningAction, band)) << where;
                EXPECT_LT(warned.warningText.x + warned.warningText.width, warned.warningAction.x)
                    << where;
                EXPECT_GE(warned.warningText.width, s(320)) << where;

                const int gap = warned.tall ? s(14) : s(10);  // as between the cards
                const int moved = band.bottom - band.top + gap;
                EXPECT_EQ(warned.keyCard.top, band.bottom + gap) << where;
                EXPECT_EQ(warned.tall, plain.tall) << where;
                EXPECT_EQ(warned.keyCard.top - plain.keyCard.top, moved) << where;
                EXPECT_EQ(warned.keyEdit.y - plain.keyEdit.y, moved) << where;
                EXPECT_EQ(warned.metricValues[0].y - plain.metricValues[0].y, moved) << where;
                EXPECT_EQ(warned.rows[0].name.y - plain.rows[0].name.y, moved) << where;
                EXPECT_GE(warned.pageHeight, plain.pageHeight) << where;
                EXPECT_EQ(warned.title, plain.title) << where;
            }
        }
    }
}

TEST(ClientLayoutNoticeTest, TheBandScrollsWithThePage) {
    LayoutInput in{1100, 600, 96, kRows};
    in.warningShown = true;
    const ClientLayout top = *layoutClient(in);
    in.scrollOffset = 50;
    const ClientLayout scrolled = *layoutClient(in);
    ASSERT_EQ(scrolled.scrollOffset, 50);
    EXPECT_EQ(scrolled.warningBand.top, top.warningBand.top - 50);
    EXPECT_EQ(scrolled.warningText.y, top.warningText.y - 50);
    EXPECT_EQ(scrolled.warningAction.y, top.warningAction.y - 50);
}

// The note lies in the figures card under the figures, which grows to hold it; the
// applications card moves down by as much.
TEST(ClientLayoutNoticeTest, TheStaleNoteStandsUnderTheFigures) {
    for (const int height : {760, 900}) {
        for (const unsigned dpi : {96u, 144u}) {
            const std::string where = std::to_string(height) + " at " + std::to_string(dpi);
            LayoutInput in{scaleLength(1100, dpi), scaleLength(height, dpi), dpi, kRows};
            const ClientLayout plain = *layoutClient(in);
            in.staleShown = true;
            const ClientLayout stale = *layoutClient(in);
            EXPECT_EQ(plain.staleNote, Box{}) << where;
            EXPECT_TRUE(inside(stale.staleNote, stale.metricsCard)) << where;
            for (const Box& value : stale.metricValues) {
                EXPECT_GE(stale.staleNote.y, value.y + value.height) << where;
            }
            EXPECT_EQ(stale.staleNote.x, stale.metricValues[0].x) << where;
            const int grown = scaleLength(18, dpi);
            EXPECT_EQ(stale.metricsCard.bottom - plain.metricsCard.bottom, grown) << where;
            EXPECT_EQ(stale.appsCard.top - plain.appsCard.top, grown) << where;
            EXPECT_EQ(stale.keyCard, plain.keyCard) << where;
        }
    }
}

// The offer's button stands under the inline message, however many lines that
// takes, inside the key card, which grows to hold it; nothing else in the card
// moves, and the cards below move down with it (or not at all when the card's left
// column is the taller one).
TEST(ClientLayoutNoticeTest, TheInlineActionStandsUnderTheInlineMessage) {
    for (const int height : {760, 900}) {
        for (const unsigned dpi : {96u, 120u, 144u, 192u}) {
            for (const int inlineLines : {1, 2, 4}) {
                const std::string where = std::to_string(height) + " at " + std::to_string(dpi) +
                                          ", " + std::to_string(inlineLines) + " lines";
                LayoutInput in{scaleLength(1100, dpi), scaleLength(height, dpi), dpi, kRows};
                in.inlineTextHeight = inlineLines * scaleLength(18, dpi);
                const ClientLayout plain = *layoutClient(in);
                in.inlineActionShown = true;
                const ClientLayout offered = *layoutClient(in);
                EXPECT_EQ(plain.inlineAction, Box{}) << where;
                const Box& action = offered.inlineAction;
                EXPECT_TRUE(inside(action, offered.keyCard)) << where;
                EXPECT_GE(action.y, offered.inlineMessage.y + offered.inlineMessage.height) << where;
                EXPECT_EQ(action.x, offered.inlineMessage.x) << where;
                EXPECT_EQ(action.width, offered.inlineMessage.width) << where;
                EXPECT_GE(action.height, scaleLength(30, dpi)) << where;
                EXPECT_EQ(offered.inlineMessage, plain.inlineMessage) << where;
                EXPECT_EQ(offered.connectKey, plain.connectKey) << where;
                const int grown = offered.keyCard.bottom - plain.keyCard.bottom;
                EXPECT_GE(grown, 0) << where;
                EXPECT_EQ(offered.metricsCard.top - plain.metricsCard.top, grown) << where;
                EXPECT_EQ(offered.rows[0].name.y - plain.rows[0].name.y, grown) << where;
            }
        }
    }
}

}  // namespace
}  // namespace tovi
