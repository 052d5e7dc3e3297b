// The Client's window as a user meets it: first start, the entry box, keyboard,
// DPI changes, the smallest size, and screenshots to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "../support/scoped_registry_value.h"
#include "client_fixture.h"
#include "core/window/client_layout.h"
#include "test_gateway.h"
#include "tovi_version.h"

namespace tovi {
// Boxes in failure messages as x,y width×height.
void PrintTo(const Box& b, std::ostream* os) {
    *os << b.x << "," << b.y << " " << b.width << "x" << b.height;
}
void PrintTo(const Edges& e, std::ostream* os) {
    *os << "[" << e.left << ", " << e.top << ", " << e.right << ", " << e.bottom << "]";
}
}  // namespace tovi

namespace tovi::uitest {
namespace {

constexpr wchar_t kBullet = 0x25CF;

class ClientWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        run_.emplace(profile_);
        ASSERT_TRUE(run_->ok());
    }
    void TearDown() override {
        if (run_ && run_->window()) run_->close();
    }
    ClientRun& run() { return *run_; }

    ClientProfile profile_;
    std::optional<ClientRun> run_;
};

RECT childRect(HWND parent, HWND child) {
    RECT r = windowRect(child);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

Box boxOf(HWND parent, HWND child) {
    const RECT r = childRect(parent, child);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The Client's fonts, as the window makes them for a DPI.
struct FontSpec {
    int points;
    int weight;
};
constexpr FontSpec kTitleFont{23, FW_BOLD}, kSubtitleFont{10, FW_NORMAL},
    kSectionFont{12, FW_SEMIBOLD}, kStrongFont{10, FW_SEMIBOLD}, kSmallFont{9, FW_NORMAL},
    kFigureFont{17, FW_SEMIBOLD};

platform::unique_hfont makeFont(FontSpec spec, unsigned dpi) {
    return platform::unique_hfont(
        CreateFontW(fontHeight(spec.points, dpi), 0, 0, 0, spec.weight, FALSE, FALSE, FALSE,
                    DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                    DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI"));
}

// The font each label is drawn in (another process cannot read a control's font).
// A figure in words is set in the expiry date's smaller font; an amount in the
// large one.
FontSpec labelFont(size_t index, const std::string& shown) {
    if (index >= kFirstRow && index < kStaleNote) {
        return (index - kFirstRow) % 6 == kRowName ? kStrongFont : kSmallFont;
    }
    switch (index) {
        case kTitle:
            return kTitleFont;
        case kTagline:
            return kSubtitleFont;
        case kKeyTitle:
        case kKeyState:
        case kAppsTitle:
            return kSectionFont;
        case kBalance:
        case kSpent:
        case kLimit:
            return shown.rfind("$", 0) == 0 || shown == "—" ? kFigureFont : kStrongFont;
        case kExpiry:
        case kWarningText:
            return kStrongFont;
        default:
            return kSmallFont;
    }
}

// The box text needs in a label of this style and width: wrapped at word
// boundaries unless the label keeps to one line.
RECT measuredText(const std::string& shown, FontSpec spec, unsigned dpi, LONG style, int width) {
    platform::unique_hfont font = makeFont(spec, dpi);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.get());
    const std::wstring wide = platform::utf16(shown);
    const LONG type = style & SS_TYPEMASK;
    const UINT wrap = type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ? DT_SINGLELINE : DT_WORDBREAK;
    RECT box{0, 0, width, 0};
    DrawTextW(dc, wide.c_str(), -1, &box, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | wrap);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return box;
}

// The page's layout as the window must make it: for its client area, DPI and
// scrolling, with the labels' texts measured in their fonts at the widths the
// layout gives them.
std::optional<ClientLayout> expectedLayout(ClientRun& run, unsigned dpi, int scrollOffset = 0) {
    HWND window = run.window();
    RECT client{};
    GetClientRect(window, &client);
    LayoutInput in{client.right, client.bottom, dpi, static_cast<int>(kRowCount), scrollOffset};
    in.warningShown = isVisible(run.control(kWarningText));
    in.staleShown = isVisible(run.control(kStaleNote));
    in.inlineActionShown = isVisible(run.control(kUpdateKeys));
    const auto widths = layoutClient(in);
    if (!widths) return widths;
    const auto need = [&](size_t index, const Box& box) {
        HWND label = run.control(index);
        const std::string shown = text(label);
        if (shown.empty()) return 0;
        const RECT r = measuredText(shown, labelFont(index, shown), dpi,
                                    GetWindowLongW(label, GWL_STYLE), box.width);
        return static_cast<int>(r.bottom);
    };
    in.inlineTextHeight = need(kInline, widths->inlineMessage);
    in.activityTextHeight = need(kActivity, widths->activity);
    in.titleTextHeight = need(kTitle, widths->title);
    in.keyHintTextHeight = need(kKeyHint, widths->keyHint);
    in.keyStateTextHeight = need(kKeyState, widths->keyState);
    in.keyDetailTextHeight = need(kKeyDetail, widths->keyDetail);
    in.appsHintTextHeight = need(kAppsHint, widths->appsHint);
    for (size_t j = 0; j < 4; ++j) {
        in.figureTextHeight =
            std::max(in.figureTextHeight, need(kBalance + j, widths->metricValues[j]));
    }
    for (size_t r = 0; r < kRowCount; ++r) {
        in.rowStatusTextHeight = std::max(
            in.rowStatusTextHeight, need(kFirstRow + 6 * r + kRowStatus, widths->rows[r].status));
    }
    return layoutClient(in);
}

// Every control where the layout for this client area and DPI puts it.
void expectLaidOut(ClientRun& run, unsigned dpi) {
    const auto layout = expectedLayout(run, dpi);
    ASSERT_TRUE(layout);
    const std::pair<size_t, Box> expected[] = {
        {kTitle, layout->title},
        {kKeyEdit, layout->keyEdit},
        {kShowKey, layout->showKey},
        {kConnectKey, layout->connectKey},
        {kKeyState, layout->keyState},
        {kInline, layout->inlineMessage},
        {kCaption2, layout->metricCaptions[2]},
        {kExpiry, layout->metricValues[3]},
        {kActivity, layout->activity},
    };
    for (const auto& [index, box] : expected) {
        EXPECT_EQ(boxOf(run.window(), run.control(index)), box)
            << "control " << index << " at " << dpi;
    }
    for (size_t r = 0; r < kRowCount; ++r) {
        EXPECT_EQ(boxOf(run.window(), run.row(r, kRowName)), layout->rows[r].name) << "row " << r;
        EXPECT_EQ(boxOf(run.window(), run.row(r, kRowMore)), layout->rows[r].more) << "row " << r;
    }
}

// How wide ten characters are in the entry box: its font's size, seen from outside
// (another process cannot read the font itself).
int tenCharactersWide(HWND edit) {
    const auto first = sendWithTimeout(edit, EM_POSFROMCHAR, 0, 0);
    const auto tenth = sendWithTimeout(edit, EM_POSFROMCHAR, 10, 0);
    if (!first || !tenth) return 0;
    return static_cast<short>(LOWORD(*tenth)) - static_cast<short>(LOWORD(*first));
}

TEST_F(ClientWindowTest, FirstStartWithoutKeyAsksForNothingAndFillsTheRows) {
    EXPECT_EQ(run().textOf(kKeyState), "Ключ не подключён");
    EXPECT_EQ(run().textOf(kKeyDetail), "Введите ключ, чтобы увидеть личный статус");
    EXPECT_EQ(run().textOf(kVersion), "DESKTOP  ·  v" TOVI_VERSION);
    EXPECT_EQ(run().textOf(kBalance), "—");
    EXPECT_EQ(text(run().window()), "tovi.hub");
    ASSERT_TRUE(run().waitForDetection()) << run().textOf(kActivity);
    EXPECT_EQ(run().textOf(kActivity), "Найдено приложений: 0 из 7");
    const char* names[] = {"ChatGPT Desktop", "Codex CLI", "Claude Desktop", "Claude Code",
                           "Grok Build",      "OpenClaw",  "Hermes"};
    for (size_t r = 0; r < kRowCount; ++r) {
        EXPECT_EQ(text(run().row(r, kRowName)), names[r]);
        EXPECT_EQ(text(run().row(r, kRowStatus)), "Не установлено") << names[r];
        EXPECT_EQ(text(run().row(r, kRowInstall)), "Установить") << names[r];
        // Every row button carries its caption as its name for screen readers.
        EXPECT_EQ(text(run().row(r, kRowMore)), "•••");
        EXPECT_EQ(GetDlgCtrlID(run().row(r, kRowConnect)), 2000 + 10 * static_cast<int>(r));
        EXPECT_FALSE(isEnabled(run().row(r, kRowLaunch))) << names[r];
        EXPECT_TRUE(isEnabled(run().row(r, kRowConnect))) << names[r];
    }
    ASSERT_TRUE(testing_gateway::available()) << "the test gateway is not running";
    EXPECT_TRUE(testing_gateway::received(profile_.tag()).empty());
    EXPECT_FALSE(std::filesystem::exists(profile_.keyFile()));
    // The icon file is written out at every start.
    EXPECT_TRUE(waitUntil([&] {
        return std::filesystem::exists(profile_.localAppData() / "tovi.hub" / "tovi.hub.ico");
    }));
}

TEST_F(ClientWindowTest, EntryBoxMasksWithBulletsAndTogglesTwice) {
    HWND edit = run().control(kKeyEdit);
    EXPECT_EQ(sendWithTimeout(edit, EM_GETPASSWORDCHAR, 0, 0), kBullet);
    click(run().control(kShowKey));
    EXPECT_TRUE(waitForText(run().control(kShowKey), "Скрыть"));
    EXPECT_EQ(sendWithTimeout(edit, EM_GETPASSWORDCHAR, 0, 0), 0);
    click(run().control(kShowKey));
    EXPECT_TRUE(waitForText(run().control(kShowKey), "Показать"));
    EXPECT_EQ(sendWithTimeout(edit, EM_GETPASSWORDCHAR, 0, 0), kBullet);
}

TEST_F(ClientWindowTest, CommandsWithoutAKeyExplainThemselves) {
    click(run().control(kConnectKey));
    EXPECT_TRUE(waitForText(run().control(kInline), "Введите ключ доступа."));
    click(run().control(kRefresh));
    EXPECT_TRUE(waitForText(run().control(kInline), "Введите ключ доступа, чтобы проверить его."));
    ASSERT_TRUE(run().waitForDetection());
    click(run().row(kClaudeCode, kRowConnect));
    EXPECT_TRUE(waitForText(run().control(kActivity), "Сначала подключите ключ доступа"));
    EXPECT_TRUE(isEnabled(run().row(kClaudeCode, kRowConnect)));
    EXPECT_TRUE(isEnabled(run().control(kConnectKey)));
    // Eleven printable characters are not a key either.
    ASSERT_TRUE(setText(run().control(kKeyEdit), "abcdefghijk"));
    click(run().control(kConnectKey));
    EXPECT_TRUE(waitForText(run().control(kInline), "Ключ слишком короткий."));
}

TEST_F(ClientWindowTest, TabWalksTheEntryAndEnabledButtonsInReadingOrder) {
    ASSERT_TRUE(run().waitForDetection());
    ASSERT_TRUE(waitUntil([&] { return run().focused() == run().control(kKeyEdit); }));
    // Launch buttons of agents that are not installed are disabled and skipped.
    const std::vector<HWND> order = {
        run().control(kShowKey),          run().control(kConnectKey),
        run().control(kRefresh),          run().control(kTelegram),
        run().row(kChatGpt, kRowConnect), run().row(kChatGpt, kRowInstall),
        run().row(kChatGpt, kRowMore),    run().row(kCodexCli, kRowConnect),
    };
    for (HWND expected : order) {
        pressKey(run().focused(), VK_TAB);
        EXPECT_TRUE(waitUntil([&] { return run().focused() == expected; }))
            << "expected " << text(expected) << ", focus on " << text(run().focused());
    }
    // Space presses the focused button.
    ASSERT_TRUE(focus(run().control(kShowKey)));
    pressKey(run().control(kShowKey), VK_SPACE);
    EXPECT_TRUE(waitForText(run().control(kShowKey), "Скрыть"));
    // Enter too.
    pressKey(run().control(kShowKey), VK_RETURN);
    EXPECT_TRUE(waitForText(run().control(kShowKey), "Показать"));
    // Enter in the entry box connects the key typed there.
    ASSERT_TRUE(focus(run().control(kKeyEdit)));
    ASSERT_TRUE(setText(run().control(kKeyEdit), "short"));
    pressKey(run().control(kKeyEdit), VK_RETURN);
    EXPECT_TRUE(waitForText(run().control(kInline), "Ключ слишком короткий."));
}

// One Client per user: a second start, from a shortcut or the setup, brings the
// running one to the front, restored when it was minimised, and ends.
TEST_F(ClientWindowTest, ASecondStartBringsTheRunningClientForward) {
    for (const bool minimised : {true, false}) {
        SCOPED_TRACE(minimised ? "minimised" : "shown");
        if (minimised) {
            ShowWindow(run().window(), SW_MINIMIZE);
            ASSERT_TRUE(waitUntil([&] { return IsIconic(run().window()) != FALSE; }));
        }
        EXPECT_EQ(startAnotherClient(profile_, std::chrono::seconds(20)), 0u);
        EXPECT_TRUE(run().process().running());
        EXPECT_TRUE(isVisible(run().window()));
        EXPECT_FALSE(IsIconic(run().window()));
        EXPECT_EQ(GetForegroundWindow(), run().window());
    }
}

TEST_F(ClientWindowTest, LayoutFollowsTheClientAreaAndTheDpi) {
    expectLaidOut(run(), 96);
    HWND edit = run().control(kKeyEdit);
    click(run().control(kShowKey));
    ASSERT_TRUE(waitForText(run().control(kShowKey), "Скрыть"));
    ASSERT_TRUE(setText(edit, "WWWWWWWWWWWW"));
    const int wide96 = tenCharactersWide(edit);

    // A monitor of 144 DPI: fonts and every rectangle follow.
    ASSERT_TRUE(sendWithTimeout(run().window(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0));
    expectLaidOut(run(), 144);
    // The entry box's font is half as large again (-20 against -13 pixels).
    const int wide144 = tenCharactersWide(edit);
    ASSERT_GT(wide96, 0);
    EXPECT_GT(wide144 * 100, wide96 * 140) << wide96 << " -> " << wide144;
    EXPECT_LT(wide144 * 100, wide96 * 165) << wide96 << " -> " << wide144;

    // A DPI below 96 is ignored, but the layout still runs.
    ASSERT_TRUE(sendWithTimeout(run().window(), WM_DPICHANGED, MAKEWPARAM(72, 72), 0));
    expectLaidOut(run(), 144);

    // A taller window switches to the tall variant; the rows follow.
    ASSERT_TRUE(
        SetWindowPos(run().window(), nullptr, 0, 0, 1800, 1400, SWP_NOZORDER | SWP_NOACTIVATE));
    expectLaidOut(run(), 144);
}

TEST_F(ClientWindowTest, CannotBeMadeSmallerThanItsMinimum) {
    ASSERT_TRUE(SetWindowPos(run().window(), nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE));
    RECT r = windowRect(run().window());
    EXPECT_EQ(r.right - r.left, 940);
    EXPECT_EQ(r.bottom - r.top, 720);
    expectLaidOut(run(), 96);
    ASSERT_TRUE(sendWithTimeout(run().window(), WM_DPICHANGED, MAKEWPARAM(144, 144), 0));
    ASSERT_TRUE(SetWindowPos(run().window(), nullptr, 0, 0, 300, 200, SWP_NOZORDER | SWP_NOMOVE));
    r = windowRect(run().window());
    EXPECT_EQ(r.right - r.left, 1410);
    EXPECT_EQ(r.bottom - r.top, 1080);
}

// The screen's DPI as Wine reads it at a program's start, for the Clients started
// while the object lives.
class ScopedSystemDpi {
  public:
    explicit ScopedSystemDpi(unsigned dpi) { value_.setDword(dpi); }

  private:
    testing_support::ScopedRegistryValue value_{HKEY_CURRENT_USER, L"Control Panel\\Desktop",
                                                L"LogPixels"};
};

RECT workArea() {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

bool insideClientArea(HWND window, HWND control) {
    RECT client{};
    GetClientRect(window, &client);
    const RECT r = childRect(window, control);
    return r.top >= 0 && r.bottom <= client.bottom && r.left >= 0 && r.right <= client.right;
}

// The Client started on a screen of 100 % to 200 %: the first window lies
// inside the work area at the size designed for the DPI (as much of it as fits),
// Tab reaches every row with the focused control scrolled into view, Page Down
// and the wheel scroll a page taller than the window, and a page that fits shows
// no scroll bar and the unscrolled layout.
class ClientScaleTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ClientScaleTest, FirstWindowFitsTheScreenAndEveryRowIsReachable) {
    const unsigned dpi = GetParam();
    ScopedSystemDpi systemDpi(dpi);
    ClientProfile profile;
    ClientRun run(profile);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.waitForDetection());
    HWND window = run.window();

    const RECT work = workArea();
    const RECT r = windowRect(window);
    const Edges expected = initialWindowRect(dpi, {work.left, work.top, work.right, work.bottom});
    EXPECT_EQ((Edges{r.left, r.top, r.right, r.bottom}), expected) << "at " << dpi;
    RECT client{};
    GetClientRect(window, &client);
    const auto page = expectedLayout(run, dpi);
    ASSERT_TRUE(page);
    const bool scrolls = page->pageHeight > client.bottom;
    std::printf("at %u DPI on %ldx%ld: window %ldx%ld at (%ld, %ld), client %ldx%ld, page %d\n",
                dpi, work.right - work.left, work.bottom - work.top, r.right - r.left,
                r.bottom - r.top, r.left, r.top, client.right, client.bottom, page->pageHeight);
    EXPECT_EQ((GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) != 0, scrolls);
    if (!scrolls) expectLaidOut(run, dpi);

    // Tab walks down to the last row; every control it stops on is in view.
    ASSERT_TRUE(waitUntil([&] { return run.focused() == run.control(kKeyEdit); }));
    HWND last = run.row(kHermes, kRowMore);
    for (int presses = 0; presses < 40 && run.focused() != last; ++presses) {
        HWND before = run.focused();
        pressKey(before, VK_TAB);
        ASSERT_TRUE(waitUntil([&] { return run.focused() != before; })) << text(before);
        EXPECT_TRUE(waitUntil([&] { return insideClientArea(window, run.focused()); }))
            << text(run.focused()) << " out of view at " << dpi;
    }
    ASSERT_EQ(run.focused(), last);
    EXPECT_TRUE(insideClientArea(window, run.row(kHermes, kRowName)));
    EXPECT_TRUE(insideClientArea(window, run.row(kHermes, kRowStatus)));
    if (!scrolls) return;

    // Back to the top with Tab's wrap, then down a page with the key and with the wheel.
    pressKey(last, VK_TAB);
    ASSERT_TRUE(waitUntil([&] { return run.focused() == run.control(kKeyEdit); }));
    EXPECT_TRUE(waitUntil([&] { return insideClientArea(window, run.control(kTitle)); }));
    const int titleTop = childRect(window, run.control(kTitle)).top;
    pressKey(run.control(kKeyEdit), VK_NEXT);
    EXPECT_TRUE(waitUntil([&] { return childRect(window, run.control(kTitle)).top < titleTop; }));
    // A page or two reach the last row here (two where labels wrap at 200 % on a
    // small screen), and as many back reach the top.
    int pages = 1;
    const auto lastRowInView = [&] { return insideClientArea(window, run.row(kHermes, kRowMore)); };
    if (!waitUntil(lastRowInView, std::chrono::milliseconds(1000))) {
        pressKey(run.control(kKeyEdit), VK_NEXT);
        ++pages;
    }
    EXPECT_TRUE(waitUntil(lastRowInView));
    for (int back = 0; back < pages; ++back) pressKey(run.control(kKeyEdit), VK_PRIOR);
    EXPECT_TRUE(waitUntil([&] { return childRect(window, run.control(kTitle)).top == titleTop; }));
    PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    EXPECT_TRUE(waitUntil([&] { return childRect(window, run.control(kTitle)).top < titleTop; }));
    PostMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(5 * WHEEL_DELTA)), 0);
    EXPECT_TRUE(waitUntil([&] { return childRect(window, run.control(kTitle)).top == titleTop; }));
    run.close();
}

INSTANTIATE_TEST_SUITE_P(Scales, ClientScaleTest, ::testing::Values(96u, 120u, 144u, 168u, 192u),
                         [](const auto& param) { return "dpi" + std::to_string(param.param); });

// The rows of the label's area where something else than its background is drawn:
// how tall the drawn text is.
int inkHeight(HWND label) {
    const RECT r = windowRect(label);
    int height = -1;
    // Painting reaches the screen a little later: take the same picture twice.
    Result<Picture> last = Error{};
    waitUntil([&] {
        Result<Picture> now = captureScreenArea(r);
        const bool settled = now && last && now->pixels == last->pixels;
        last = std::move(now);
        return settled;
    });
    if (!last) return -1;
    const COLORREF background = last->at(0, 0);
    int top = -1, bottom = -1;
    for (int y = 0; y < last->height; ++y) {
        for (int x = 0; x < last->width; ++x) {
            if (last->at(x, y) != background) {
                if (top < 0) top = y;
                bottom = y;
                break;
            }
        }
    }
    height = top < 0 ? 0 : bottom - top + 1;
    return height;
}

bool inside(const RECT& r, const Edges& e) {
    return r.left >= e.left && r.top >= e.top && r.right <= e.right && r.bottom <= e.bottom;
}

// The card or band a label of the window stands on; the header's labels stand on
// the window's background, inside its margins.
Edges cardOf(size_t index, const ClientLayout& L, const RECT& client, unsigned dpi) {
    if (index >= kFirstRow && index < kStaleNote) return L.rowEdges[(index - kFirstRow) / 6];
    switch (index) {
        case kTitle:
        case kTagline:
        case kVersion: {
            const int margin = scaleLength(28, dpi);
            const int below = L.warningBand.top != 0 ? L.warningBand.top : L.keyCard.top;
            return {margin, L.title.y - margin, client.right - margin, below};
        }
        case kCaption0:
        case kCaption1:
        case kCaption2:
        case kCaption3:
        case kBalance:
        case kSpent:
        case kLimit:
        case kExpiry:
        case kStaleNote:
            return L.metricsCard;
        case kAppsTitle:
        case kAppsHint:
        case kActivity:
            return L.appsCard;
        case kWarningText:
            return L.warningBand;
        default:
            return L.keyCard;
    }
}

// The Client at 100 % to 200 % with the most text its window can be given: an
// account with a long name and no personal limit, under a warning, and a
// connected agent with a long version. Every label shows its text whole, in its
// own font, inside its card.
struct Crowded {
    const char* scenario;  // of the test gateway
    const char* warning;
    const char* balance;
};

void expectEveryTextWhole(const Crowded& crowded, unsigned dpi) {
    ClientProfile profile(crowded.scenario);
    profile.onPath({"codex"});
    profile.configureStandin(
        "codex", {{"--version", {{"stdout", "codex-cli 0.46.0-alpha.12 (build 2026-11-30)\n"}}}});
    ClientRun run(profile);
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(run.waitForDetection());
    ASSERT_TRUE(testing_gateway::available()) << "the test gateway is not running";
    ASSERT_TRUE(setText(run.control(kKeyEdit), kDevKey));
    click(run.control(kConnectKey));
    ASSERT_TRUE(waitForText(run.control(kInline), "Ключ подключён и защищён Windows",
                            std::chrono::seconds(20)))
        << run.textOf(kInline);
    ASSERT_TRUE(waitForText(run.control(kWarningText), crowded.warning))
        << run.textOf(kWarningText);
    click(run.row(kCodexCli, kRowConnect));
    ASSERT_TRUE(
        waitForText(run.control(kActivity), "Codex CLI подключён", std::chrono::seconds(30)))
        << run.textOf(kActivity);
    ASSERT_TRUE(waitUntil(
        [&] { return text(run.row(kCodexCli, kRowStatus)).rfind("Подключено", 0) == 0; }));
    EXPECT_EQ(run.textOf(kLimit), "Без ограничения");
    EXPECT_EQ(run.textOf(kBalance), crowded.balance);
    // The page from its top, as the figures are looked at.
    sendWithTimeout(run.window(), WM_VSCROLL, SB_TOP, 0);
    HWND window = run.window();
    const Status shot =
        saveScreenshot(window, screenshotFolder() / ("client-" + std::string(crowded.scenario) +
                                                     "-" + std::to_string(dpi) + ".bmp"));
    EXPECT_TRUE(shot.ok()) << shot.text();

    // The cards, from the layout the window must make.
    RECT client{};
    GetClientRect(window, &client);
    const auto unscrolled = expectedLayout(run, dpi);
    ASSERT_TRUE(unscrolled);
    const auto layout =
        expectedLayout(run, dpi, unscrolled->title.y - childRect(window, run.control(kTitle)).top);
    ASSERT_TRUE(layout);

    const std::vector<HWND> controls = childControls(window);
    for (size_t index = 0; index < controls.size(); ++index) {
        HWND label = controls[index];
        if (className(label) != "Static" || !isVisible(label)) continue;
        const std::string shown = text(label);
        if (shown.empty()) continue;
        const RECT r = childRect(window, label);
        const LONG style = GetWindowLongW(label, GWL_STYLE);
        const FontSpec font = labelFont(index, shown);
        const RECT need = measuredText(shown, font, dpi, style, r.right - r.left);
        EXPECT_LE(need.right, r.right - r.left)
            << "«" << shown << "» is cut at its end at " << dpi << " DPI (label " << index << ", "
            << need.right << " > " << r.right - r.left << ")";
        EXPECT_LE(need.bottom, r.bottom - r.top)
            << "«" << shown << "» is cut at its foot at " << dpi << " DPI (label " << index << ", "
            << need.bottom << " > " << r.bottom - r.top << ")";
        EXPECT_TRUE(inside(r, cardOf(index, *layout, client, dpi)))
            << "«" << shown << "» leaves its card at " << dpi << " DPI (label " << index << ")";
    }
    // The words of the figures are drawn in the font measured above: no taller
    // than their lines in it.
    for (const size_t figure : {kBalance, kLimit}) {
        HWND label = run.control(figure);
        if (!insideClientArea(window, label)) continue;
        const Box box = boxOf(window, label);
        const RECT need = measuredText(run.textOf(figure), labelFont(figure, run.textOf(figure)),
                                       dpi, GetWindowLongW(label, GWL_STYLE), box.width);
        EXPECT_LE(inkHeight(label), need.bottom) << run.textOf(figure) << " at " << dpi << " DPI";
    }
    // The key's detail keeps the key's end in sight, however long the name.
    EXPECT_NE(run.textOf(kKeyDetail).find("0001"), std::string::npos) << run.textOf(kKeyDetail);
    run.close();
}

class ClientFitTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(ClientFitTest, EveryTextIsShownWhole) {
    const unsigned dpi = GetParam();
    ScopedSystemDpi systemDpi(dpi);
    // Both figures in words beside a warning about the date; the longest warning
    // beside the balance it speaks of.
    for (const Crowded& crowded :
         {Crowded{"crowded", "Действует ещё 2 дня", "Без ограничения"},
          Crowded{"crowdedlow", "Баланс почти исчерпан: осталось $1.50", "$1.50"}}) {
        SCOPED_TRACE(crowded.scenario);
        expectEveryTextWhole(crowded, dpi);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ClientFitTest, ::testing::Values(96u, 120u, 144u, 168u, 192u),
                         [](const auto& param) { return "dpi" + std::to_string(param.param); });

// The height a label of this width needs for text, wrapped in the Client's small font.
int wrappedHeight(const std::string& text, int width, unsigned dpi) {
    platform::unique_hfont font(CreateFontW(fontHeight(9, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                            FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                            CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                            DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI"));
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font.get());
    const std::wstring wide = platform::utf16(text);
    RECT box{0, 0, width, 0};
    DrawTextW(dc, wide.c_str(), -1, &box, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return box.bottom;
}

// The purchase page that cannot be opened: the message names the seller whole,
// wrapped over as many lines as it needs, and the figures stay below it.
TEST_F(ClientWindowTest, TelegramFailureIsShownWhole) {
    // No program opens https addresses: ShellExecute fails.
    testing_support::ScopedRegistryValue opener(HKEY_CLASSES_ROOT, L"https\\shell\\open\\command",
                                                L"");
    opener.setExpandable("C:\\nowhere\\no-browser.exe \"%1\"");
    click(run().control(kTelegram));
    const std::string failure = "Не удалось открыть Telegram. Напишите продавцу: @tamrisel";
    ASSERT_TRUE(waitForText(run().control(kInline), failure));
    HWND label = run().control(kInline);
    const LONG style = GetWindowLongW(label, GWL_STYLE);
    EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT) << "the message must wrap";
    EXPECT_EQ(style & SS_ELLIPSISMASK, 0) << "the message must not be cut";
    const Box box = boxOf(run().window(), label);
    std::printf("the message in a label %d wide needs %d pixels\n", box.width,
                wrappedHeight(failure, box.width, 96));
    EXPECT_TRUE(waitUntil([&] {
        return boxOf(run().window(), label).height >= wrappedHeight(failure, box.width, 96);
    })) << boxOf(run().window(), label).height
        << " < " << wrappedHeight(failure, box.width, 96);
    EXPECT_LE(childRect(run().window(), label).bottom,
              childRect(run().window(), run().control(kCaption3)).top);
    // A picture to look at.
    const Status saved =
        saveScreenshot(run().window(), screenshotFolder() / "client-telegram-failure.bmp");
    EXPECT_TRUE(saved.ok()) << saved.text();
}

// Pictures of the window to compare by eye with the design: compact and tall, at
// 96 and 144 DPI, with a connected key and the rows filled.
TEST_F(ClientWindowTest, Screenshots) {
    ASSERT_TRUE(run().waitForDetection());
    ASSERT_TRUE(testing_gateway::available()) << "the test gateway is not running";
    ASSERT_TRUE(setText(run().control(kKeyEdit), kDevKey));
    click(run().control(kConnectKey));
    ASSERT_TRUE(waitForText(run().control(kInline), "Ключ подключён и защищён Windows",
                            std::chrono::seconds(20)));
    struct Shot {
        const char* name;
        unsigned dpi;
        int width, height;
    };
    for (const Shot& shot :
         {Shot{"client-96-compact", 96, 1120, 840}, Shot{"client-96-tall", 96, 1000, 960},
          Shot{"client-144-compact", 144, 1500, 1150}, Shot{"client-144-tall", 144, 1600, 1400}}) {
        ASSERT_TRUE(
            sendWithTimeout(run().window(), WM_DPICHANGED, MAKEWPARAM(shot.dpi, shot.dpi), 0));
        ASSERT_TRUE(
            SetWindowPos(run().window(), nullptr, 0, 0, shot.width, shot.height, SWP_NOZORDER));
        const Status saved =
            saveScreenshot(run().window(), screenshotFolder() / (std::string(shot.name) + ".bmp"));
        EXPECT_TRUE(saved.ok()) << shot.name << ": " << saved.text();
    }
}

}  // namespace
}  // namespace tovi::uitest
