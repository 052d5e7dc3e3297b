#pragma once
// Where every control of the Client's window goes, as plain arithmetic over the
// client area's size and the DPI. Lengths are designed in 96-DPI units.
#include <array>
#include <optional>
#include <vector>

namespace tovi {

// A control's place: position and size, in client pixels.
struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Box&) const = default;
};

// A painted area: edges, in client pixels.
struct Edges {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const Edges&) const = default;
};

struct AgentRowBoxes {
    Box name, status, connect, launch, install, more;
};

struct ClientLayout {
    bool tall = false;     // the variant for high client areas
    bool wideKey = false;  // the wider key status column
    Box title, tagline, version;
    Box keyTitle, keyHint, keyCaption, keyEdit, showKey, connectKey, refresh, telegram;
    Box keyState, keyDetail, inlineMessage;
    std::array<Box, 4> metricCaptions{}, metricValues{};
    Box appsTitle, appsHint, activity;
    std::vector<AgentRowBoxes> rows;
    Edges keyCard, metricsCard, appsCard;
    std::vector<Edges> rowEdges;  // one per row; dividers run along their bottoms
    int rowHeight = 0;
};

inline constexpr unsigned kBaseDpi = 96;

// A 96-DPI length in pixels at dpi, rounded half up. A DPI below 96 counts as 96.
int scaleLength(int length96, unsigned dpi);

// The character height of a font of this size at dpi, negative as CreateFont wants it.
int fontHeight(int points, unsigned dpi);

// The smallest outer window size the user can drag the window to.
struct TrackingSize {
    int width = 0;
    int height = 0;
};
TrackingSize minimumTrackingSize(unsigned dpi);

// Every control's box for a client area of width × height with rowCount agent
// rows. Nothing when the area is empty. Boxes are what the window is given: a
// width or height that comes out at 0 or less is 1. Rows are placed even where
// they overflow the applications card.
std::optional<ClientLayout> layoutClient(int width, int height, unsigned dpi, int rowCount);

}  // namespace tovi
