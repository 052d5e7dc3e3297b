// The Client's row buttons as a screen reader reads them: from another process,
// through the accessible object each button gives for its client area. The
// buttons show the same short words in every row; spoken, each names its agent.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstdio>
// IID_IAccessible defined here: the one in the import libraries made Wine's oleacc
// answer E_NOINTERFACE.
#include <initguid.h>
// (after initguid.h, whose definitions it needs)
#include <oleacc.h>

#include "client_fixture.h"

namespace tovi::uitest {
namespace {

using std::chrono::seconds;

constexpr std::array<const char*, kRowCount> kAgentNames = {
    "ChatGPT Desktop", "Codex CLI", "Claude Desktop", "Claude Code",
    "Grok Build",      "OpenClaw",  "Hermes"};

std::string hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(hr));
    return text;
}

// A reader's side of COM, on the test's thread.
class ScreenReader {
  public:
    ScreenReader() { joined_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
    ~ScreenReader() {
        if (joined_) CoUninitialize();
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

  private:
    bool joined_ = false;
};

// The control's accessible object, as a reader asks for it.
class AccessibleControl {
  public:
    explicit AccessibleControl(HWND control) {
        const HRESULT hr = AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible,
                                                      reinterpret_cast<void**>(&object_));
        if (FAILED(hr) || !object_) {
            ADD_FAILURE() << "no accessible object: " << hex(hr);
            object_ = nullptr;
        }
    }
    ~AccessibleControl() {
        if (object_) object_->Release();
    }
    AccessibleControl(const AccessibleControl&) = delete;
    AccessibleControl& operator=(const AccessibleControl&) = delete;

    std::string name() const {
        if (!object_) return "(no object)";
        BSTR name = nullptr;
        const HRESULT hr = object_->get_accName(self(), &name);
        if (FAILED(hr) || !name) return "(get_accName: " + hex(hr) + ")";
        const std::string out = platform::utf8(std::wstring(name, SysStringLen(name)));
        SysFreeString(name);
        return out;
    }
    long role() const {
        VARIANT role;
        VariantInit(&role);
        if (!object_ || FAILED(object_->get_accRole(self(), &role)) || role.vt != VT_I4) return -1;
        return role.lVal;
    }

  private:
    static VARIANT self() {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = CHILDID_SELF;
        return v;
    }
    IAccessible* object_ = nullptr;
};

class ClientSpokenNamesTest : public ::testing::Test {
  protected:
    void start() {
        run_.emplace(profile_);
        ASSERT_TRUE(run_->ok());
        ASSERT_TRUE(run_->waitForDetection()) << run_->textOf(kActivity);
    }
    void TearDown() override {
        if (run_ && run_->window()) run_->close(seconds(30));
    }
    ClientRun& run() { return *run_; }

    ScreenReader reader_;
    ClientProfile profile_;
    std::optional<ClientRun> run_;
};

TEST_F(ClientSpokenNamesTest, EveryRowButtonIsReadWithItsAgentAndShowsItsShortCaption) {
    profile_.onPath({"codex", "claude", "hermes"});
    profile_.configureStandin("claude", {{"--version", {{"stdout", "2.0.0 (Claude Code)\n"}}}});
    profile_.configureStandin("codex", {{"--version", {{"stdout", "codex-cli 0.50.0\n"}}}});
    profile_.configureStandin("hermes", {{"--version", {{"stdout", "Hermes 1.0\n"}}}});
    start();
    struct Button {
        size_t field;
        const char* caption;  // what the button shows
        const char* spokenWord;
    };
    for (size_t agent = 0; agent < kRowCount; ++agent) {
        const bool installed = agent == kCodexCli || agent == kClaudeCode || agent == kHermes;
        const Button buttons[] = {
            {kRowConnect, "Подключить", "Подключить"},
            {kRowLaunch, "Запустить", "Запустить"},
            {kRowInstall, installed ? "Обновить" : "Установить",
             installed ? "Обновить" : "Установить"},
            {kRowMore, "•••", "Меню"},
        };
        for (const Button& b : buttons) {
            const std::string spoken = std::string(b.spokenWord) + " " + kAgentNames[agent];
            SCOPED_TRACE(spoken);
            HWND button = run().row(agent, b.field);
            EXPECT_EQ(AccessibleControl(button).name(), spoken);
            EXPECT_EQ(text(button), b.caption);
        }
    }
    // A button outside the rows is read by its caption, as before; everything but
    // the name is what such a button answers (its role, say).
    const AccessibleControl plain(run().control(kConnectKey));
    EXPECT_EQ(plain.name(), "Подключить ключ");
    EXPECT_NE(plain.role(), -1);
    EXPECT_EQ(AccessibleControl(run().row(kCodexCli, kRowConnect)).role(), plain.role());
}

TEST_F(ClientSpokenNamesTest, InstallButtonIsReadByItsNewCaptionOnceTheAgentIsInstalled) {
    profile_.onPath({"npm"});  // Claude Code is not there yet
    profile_.configureStandin("claude", {{"--version", {{"stdout", "2.0.0 (Claude Code)\n"}}}});
    start();
    HWND install = run().row(kClaudeCode, kRowInstall);
    ASSERT_EQ(text(install), "Установить");
    // A reader keeps the object it was given and asks it again when the caption changes.
    const AccessibleControl kept(install);
    EXPECT_EQ(kept.name(), "Установить Claude Code");

    profile_.onPath({"npm", "claude"});  // what the install leaves on the search path
    click(install);
    ASSERT_TRUE(
        waitForText(run().control(kActivity), "Claude Code установлен или обновлён", seconds(30)))
        << run().textOf(kActivity);
    ASSERT_EQ(text(install), "Обновить");
    EXPECT_EQ(kept.name(), "Обновить Claude Code");
    EXPECT_EQ(AccessibleControl(install).name(), "Обновить Claude Code");
}

// An account name too long for the key card is shortened on the screen; a reader
// hears the line whole.
TEST_F(ClientSpokenNamesTest, AShortenedAccountNameIsReadWhole) {
    profile_.setScenario("crowded");
    start();
    ASSERT_TRUE(setText(run().control(kKeyEdit), kDevKey));
    click(run().control(kConnectKey));
    ASSERT_TRUE(
        waitForText(run().control(kInline), "Ключ подключён и защищён Windows", seconds(20)))
        << run().textOf(kInline);
    HWND detail = run().control(kKeyDetail);
    EXPECT_TRUE(waitUntil([&] { return text(detail).find("…  ·  tov") != std::string::npos; }))
        << text(detail);
    EXPECT_EQ(AccessibleControl(detail).name(),
              "ООО «Северо-Западные облачные вычислительные технологии»  ·  tov••••••••-0001");
}

}  // namespace
}  // namespace tovi::uitest
