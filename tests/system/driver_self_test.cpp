// The UI driver proven against a small window of its own, before it drives the
// real programs.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/utf16.h"
#include "ui_driver.h"

namespace tovi::uitest {
namespace {

// These ids must match the controls of driver_test_window.exe; the listing test expects them in
// this exact creation order.
constexpr char kTestWindowClass[] = "ToviDriverTestWindow";
constexpr int kEntryId = 101, kEchoButtonId = 102, kResultId = 103, kMenuButtonId = 104, kAskButtonId = 105,
              kStartInfoId = 106, kCloseButtonId = 107;

// Each test gets a fresh window process, started in an emptied temporary root with its own profile
// variables and working folder.
class DriverSelfTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "tovi-driver-self-test";
        std::error_code ec;
        // Errors are sent to an error_code, so a missing or locked earlier root does not stop
        // SetUp.
        std::filesystem::remove_all(root, ec);
        std::filesystem::create_directories(root / "work", ec);
        workFolder_ = root / "work";
        LaunchSpec spec;
        spec.program = testProgramFolder() / "driver_test_window.exe";
        // The profile folder name holds Cyrillic letters and a space, so the start-info check
        // covers non-ASCII environment values and paths.
        spec.environment = profileVariables(root / platform::utf16("профиль user"));
        spec.environment.push_back({"TOVI_DRIVER_PROBE", "зонд"});
        // The second variable from profileVariables is the one the window reports between the bars
        // of its start info.
        appData_ = spec.environment[1].value;
        spec.workingFolder = workFolder_;
        auto started = Process::start(spec);
        // A failed ASSERT inside SetUp ends the test before its body runs.
        ASSERT_TRUE(started) << started.error().text;
        process_.emplace(std::move(*started));
        window_ = waitForWindow(process_->id(), kTestWindowClass);
        ASSERT_NE(window_, nullptr);
    }

    HWND result() const { return controlById(window_, kResultId); }

    std::optional<Process> process_;
    HWND window_ = nullptr;
    std::filesystem::path workFolder_;
    std::string appData_;
};

TEST_F(DriverSelfTest, StartsWithItsOwnEnvironmentAndFolder) {
    const std::string info = text(controlById(window_, kStartInfoId));
    // The window shows the probe variable, the profile value and its working folder joined by "|",
    // all in UTF-8.
    const std::string expected = "зонд|" + appData_ + "|" + platform::utf8(workFolder_.wstring());
    EXPECT_EQ(info, expected);
}

TEST_F(DriverSelfTest, ListsControlsInCreationOrderAndByClass) {
    const std::vector<HWND> controls = childControls(window_);
    // Seven controls, one per id above.
    ASSERT_EQ(controls.size(), 7u);
    const int ids[] = {kEntryId, kEchoButtonId, kResultId, kMenuButtonId, kAskButtonId, kStartInfoId, kCloseButtonId};
    for (size_t i = 0; i < controls.size(); ++i) EXPECT_EQ(GetDlgCtrlID(controls[i]), ids[i]) << i;
    EXPECT_EQ(className(controls[0]), "Edit");
    // Four buttons: echo, menu, ask and close.
    EXPECT_EQ(childControlsOfClass(window_, "BUTTON").size(), 4u);
    EXPECT_EQ(text(controls[1]), "Повторить");
}

TEST_F(DriverSelfTest, TypesAndClicks) {
    ASSERT_TRUE(setText(controlById(window_, kEntryId), "ключ-123"));
    click(controlById(window_, kEchoButtonId));
    EXPECT_TRUE(waitForText(result(), "нажато: ключ-123")) << text(result());
}

TEST_F(DriverSelfTest, PressesKeys) {
    pressKey(window_, VK_F5);
    EXPECT_TRUE(waitForText(result(), "клавиша " + std::to_string(VK_F5))) << text(result());
}

TEST_F(DriverSelfTest, ChoosesPopupMenuItemsByPosition) {
    // Items are chosen out of order so a position mistake shows; each item reports 11 plus its
    // index, e.g. index 2 gives "пункт 12".
    for (int index : {1, 2, 0}) {
        click(controlById(window_, kMenuButtonId));
        ASSERT_TRUE(chooseMenuItem(process_->id(), index)) << index;
        EXPECT_TRUE(waitForText(result(), "пункт " + std::to_string(11 + index))) << text(result());
    }
    click(controlById(window_, kMenuButtonId));
    // Closing the menu without a choice makes the window report item 0.
    ASSERT_TRUE(dismissMenu(process_->id()));
    EXPECT_TRUE(waitForText(result(), "пункт 0")) << text(result());
}

TEST_F(DriverSelfTest, ReadsAndAnswersMessageBoxes) {
    struct Case {
        int button;
        const char* shown;
    };
    // Each answer is checked by the word the window shows for the button it received.
    for (const Case c : {Case{kButtonYes, "да"}, Case{kButtonNo, "нет"}}) {
        click(controlById(window_, kAskButtonId));
        HWND box = waitForMessageBox(process_->id(), "Проверка");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(messageBoxText(box), "Продолжить проверку?");
        ASSERT_TRUE(answerMessageBox(box, c.button));
        EXPECT_TRUE(waitForText(result(), c.shown)) << text(result());
    }
}

// The colour of one pixel of a saved screenshot, at (x, y) from its top left.
std::optional<COLORREF> pixelOf(const std::filesystem::path& file, int x, int y) {
    std::ifstream in(file, std::ios::binary);
    BITMAPFILEHEADER header{};
    BITMAPINFOHEADER info{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    in.read(reinterpret_cast<char*>(&info), sizeof info);
    // 0x4D42 is the "BM" signature; only 24-bit images are read.
    if (!in || header.bfType != 0x4D42 || info.biBitCount != 24 || x >= info.biWidth || y >= info.biHeight)
        return std::nullopt;
    // Rows are padded to a multiple of 4 bytes: a width of 101 gives 303 bytes, rounded up to 304.
    const std::streamoff stride = (static_cast<std::streamoff>(info.biWidth) * 3 + 3) & ~std::streamoff(3);
    // Rows are stored bottom-up, so y 0 is the last row; with a height of 300 it is row 299.
    in.seekg(header.bfOffBits + (info.biHeight - 1 - y) * stride + x * 3);
    unsigned char bgr[3];
    if (!in.read(reinterpret_cast<char*>(bgr), 3)) return std::nullopt;
    // The file stores each pixel as blue, green, red.
    return RGB(bgr[2], bgr[1], bgr[0]);
}

TEST_F(DriverSelfTest, SavesAScreenshotOfTheWindow) {
    const std::filesystem::path file = screenshotFolder() / "driver_self_test.bmp";
    const RECT r = windowRect(window_);
    const RECT client = clientRectOnScreen(window_);
    // The window paints an accent band at client y 230..260; the screen shows it
    // once the first paint has reached the display.
    const int x = client.left - r.left + 100;
    const int y = client.top - r.top + 245;
    // The save is retried until the band's colour appears, since an early capture may precede the
    // first paint.
    EXPECT_TRUE(waitUntil([&] {
        return saveScreenshot(window_, file).ok() && pixelOf(file, x, y) == RGB(0xCD, 0x52, 0x14);
    })) << "pixel " << std::hex << pixelOf(file, x, y).value_or(0xFFFFFFFF);

    std::ifstream in(file, std::ios::binary);
    BITMAPFILEHEADER header{};
    BITMAPINFOHEADER info{};
    in.read(reinterpret_cast<char*>(&header), sizeof header);
    in.read(reinterpret_cast<char*>(&info), sizeof info);
    ASSERT_TRUE(in);
    // The bitmap must match the window rectangle exactly, and its header size must match the file
    // on disk.
    EXPECT_EQ(info.biWidth, r.right - r.left);
    EXPECT_EQ(info.biHeight, r.bottom - r.top);
    EXPECT_EQ(std::filesystem::file_size(file), header.bfSize);
}

TEST_F(DriverSelfTest, WaitsForTheProgramToExit) {
    EXPECT_TRUE(process_->running());
    click(controlById(window_, kCloseButtonId));
    // The close button ends the test window with exit code 3.
    EXPECT_EQ(process_->waitForExit(), 3u);
    EXPECT_FALSE(process_->running());
}

}  // namespace
}  // namespace tovi::uitest
