#pragma once
// Where every control of the Client's window goes, as plain arithmetic over the
// client area's size, the DPI, how far the page is scrolled and how tall the
// wrapped messages are. Lengths are designed in 96-DPI units.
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
    // The button under the inline message that acts on what it offers; an empty box
    // while it offers nothing.
    Box inlineAction;
    std::array<Box, 4> metricCaptions{}, metricValues{};
    Box appsTitle, appsHint, activity;
    std::vector<AgentRowBoxes> rows;
    Edges keyCard, metricsCard, appsCard;
    // The account warning: a band between the header and the key card, with its
    // text and the button that acts on it. All empty while no warning is shown.
    Edges warningBand;
    Box warningText, warningAction;
    // The update band: between the header and the account warning, with its text, the
    // release notes under it when there are any, and its button. All empty while no
    // update band is shown.
    Edges updateBand;
    Box updateText, updateNotes, updateAction;
    // «Проверить обновления», under the version in the header; an empty box in a
    // build without an updater.
    Box checkUpdates;
    // "обновлено в …" under the figures while they are older than the last try;
    // an empty box while they are not.
    Box staleNote;
    std::vector<Edges> rowEdges;  // one per row; dividers run along their bottoms
    Edges accentBar;              // the bar beside the title
    int rowHeight = 0;
    // The height the page needs to show everything; taller than the client area
    // when the window must scroll.
    int pageHeight = 0;
    // How far the page is scrolled up: the asked offset kept within 0 and
    // pageHeight − the client height. Every box above is already moved by it.
    int scrollOffset = 0;
};

inline constexpr unsigned kBaseDpi = 96;

// A 96-DPI length in pixels at dpi, rounded half up. A DPI below 96 counts as 96.
int scaleLength(int length96, unsigned dpi);

// The character height of a font of this size at dpi, negative as CreateFont wants it.
int fontHeight(int points, unsigned dpi);

// The smallest outer window size the user can drag the window to: the designed
// minimum, but never more than the work area of the window's monitor (a laptop
// at 150 % has less room than the design asks for).
struct TrackingSize {
    int width = 0;
    int height = 0;
};
TrackingSize minimumTrackingSize(unsigned dpi);
TrackingSize minimumTrackingSize(unsigned dpi, int workWidth, int workHeight);

// The first window's outer rectangle: the designed size and offset for dpi,
// made to lie whole inside the monitor's work area (shrunk where it is smaller).
Edges initialWindowRect(unsigned dpi, const Edges& workArea);

struct LayoutInput {
    int width = 0;  // the client area
    int height = 0;
    unsigned dpi = kBaseDpi;
    int rowCount = 0;
    int scrollOffset = 0;  // pixels of the page scrolled above the client area
    // Heights the wrapped texts need in their fonts, measured by the window (0:
    // one line, which the designed boxes hold).
    int inlineTextHeight = 0;
    int activityTextHeight = 0;
    // The inline message offers an action: its button goes under it.
    bool inlineActionShown = false;
    // The account warning band is shown (it pushes the cards down).
    bool warningShown = false;
    // The figures card carries the note that its figures are not the latest.
    bool staleShown = false;
    // Labels whose text can need more than the designed line (a long name, a
    // large scale): the heights they need in their fonts, measured by the window
    // (0: the designed height). Each box grows to it and what lies below moves down.
    int titleTextHeight = 0;  // the title's one line
    int keyHintTextHeight = 0;
    int keyStateTextHeight = 0;
    int keyDetailTextHeight = 0;
    int figureTextHeight = 0;  // the tallest of the four figures
    int appsHintTextHeight = 0;
    int rowStatusTextHeight = 0;  // the tallest of the rows' states
    // The update band is shown (it pushes the warning band and the cards down), with
    // a second line for the release notes, and the check button under the version.
    bool updateShown = false;
    bool updateNotesShown = false;
    bool checkUpdatesShown = false;
};

// Every control's box. Nothing when the area is empty. Boxes are what the window
// is given: a width or height that comes out at 0 or less is 1. When the client
// area is shorter than the page needs, the page is laid out at the height it
// needs and scrolled; otherwise the applications card reaches down to the
// bottom margin.
std::optional<ClientLayout> layoutClient(const LayoutInput& input);
// The same for an unscrolled page with one-line messages.
std::optional<ClientLayout> layoutClient(int width, int height, unsigned dpi, int rowCount);

// Every control's box in the order the window creates its controls: the header,
// the key card, the four captions and then the four figures, the applications
// card's title, hint and activity line, then each row's name, state and buttons
// (connect, launch, install, more).
std::vector<Box> boxesInCreationOrder(const ClientLayout& layout);

}  // namespace tovi
