// Creating the controls in their fixed order, their fonts and label colours.
#include <string>
#include <string_view>

#include "build_settings.h"
#include "client/accessible_name.h"
#include "client/ids.h"
#include "client/main_window.h"
#include "client/window_text.h"
#include "core/programs/agent_catalogue.h"
#include "core/window/spoken_names.h"
#include "platform/utf16.h"

namespace tovi::client {

namespace {

constexpr wchar_t kPasswordChar = 0x25CF;  // ●, whatever the system's default is

}  // namespace

HWND MainWindow::createControl(const wchar_t* className, std::string_view text, DWORD style, int id,
                               int role) {
    const std::wstring wide = platform::utf16(text);
    // Made where the first layout puts it, so that the layout need not move it.
    // Not the entry box: an edit takes margins from its font only when it is wide
    // enough as the font is set, and the key's text has always started at its edge.
    const size_t index = controls_.size();
    const bool planned = index < plannedBoxes_.size() && std::wstring_view(className) != L"EDIT";
    const Box b = planned ? plannedBoxes_[index] : Box{0, 0, 1, 1};
    HWND control =
        CreateWindowExW(0, className, wide.c_str(), style | WS_CHILD | WS_VISIBLE, b.x, b.y,
                        b.width, b.height, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                        GetModuleHandleW(nullptr), nullptr);
    controls_.push_back(control);  // a control that failed keeps its place in the order
    if (!control) return nullptr;
    fontRoles_[control] = role;
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(theme_.font(role)), TRUE);
    return control;
}

HWND MainWindow::createStatic(std::string_view text, DWORD style, int role, bool onCard,
                              COLORREF fg) {
    HWND label = createControl(L"STATIC", text, style | SS_NOPREFIX, 0, role);
    if (label) {
        staticVisuals_[label] = onCard ? StaticVisual{theme_.brushCard(), kColorCard, fg}
                                       : StaticVisual{theme_.brushWindow(), kColorWindow, fg};
    }
    return label;
}

HWND MainWindow::createButton(std::string_view text, int id, ButtonKind kind) {
    // The caption is the window text, which screen readers announce unless the
    // button is given a spoken name of its own.
    HWND button = createControl(L"BUTTON", text, WS_TABSTOP | BS_OWNERDRAW, id, fontStrong);
    if (button) buttonKinds_[button] = kind;
    return button;
}

void MainWindow::createControls() {
    constexpr DWORD kLeft = SS_LEFTNOWORDWRAP;
    // Texts that can outgrow their line wrap, and the layout gives them the height
    // they need; the others are short enough at every scale.
    constexpr DWORD kWrap = SS_LEFT;
    constexpr bool kCard = true;
    constexpr bool kWindow = false;

    titleLabel_ = createStatic("tovi.hub", kLeft, fontTitle, kWindow, kColorText);
    taglineLabel_ = createStatic("Ваш ключ. Ваши приложения. Один безопасный запуск.", kLeft,
                                 fontSubtitle, kWindow, kColorMuted);
    versionLabel_ = createStatic(std::string("DESKTOP  ·  v") + settings::kClientVersion,
                                 SS_RIGHT | SS_ENDELLIPSIS, fontSmall, kWindow, kColorMuted);

    keyTitleLabel_ = createStatic("Ключ доступа", kLeft, fontSection, kCard, kColorText);
    keyHintLabel_ = createStatic("Введите персональный ключ, выданный продавцом", kWrap, fontSmall,
                                 kCard, kColorMuted);
    keyCaptionLabel_ = createStatic("ПЕРСОНАЛЬНЫЙ КЛЮЧ", kLeft, fontSmall, kCard, kColorMuted);
    keyEdit_ = createControl(L"EDIT", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD,
                             kKeyEditId, fontBody);
    // Wine's edit control masks with "*" until told otherwise; the toggle uses ● too.
    if (keyEdit_) SendMessageW(keyEdit_, EM_SETPASSWORDCHAR, kPasswordChar, 0);
    showKeyButton_ = createButton("Показать", kShowKeyId, ButtonKind::quiet);
    connectKeyButton_ = createButton("Подключить ключ", kConnectKeyId, ButtonKind::primary);
    refreshButton_ = createButton("Обновить", kRefreshId, ButtonKind::secondary);
    telegramButton_ = createButton("Telegram · @tamrisel", kTelegramId, ButtonKind::secondary);
    keyStateLabel_ = createStatic("Ключ не подключён", kWrap, fontSection, kCard, kColorText);
    keyDetailText_ = "Введите ключ, чтобы увидеть личный статус";
    keyDetailLabel_ = createStatic(keyDetailText_, kWrap, fontSmall, kCard, kColorMuted);
    // The label may show a long account name shortened; a screen reader reads it whole.
    giveSpokenName(keyDetailLabel_, [this] { return keyDetailText_; });
    // Messages wrap at word boundaries; the layout gives them the height they need.
    inlineLabel_ = createStatic("", SS_LEFT, fontSmall, kCard, kColorMuted);

    const char* captions[] = {"ОСТАТОК", "ПОТРАЧЕНО", "ЛИЧНЫЙ ЛИМИТ", "ДЕЙСТВУЕТ ДО"};
    for (size_t j = 0; j < 4; ++j) {
        metricCaptionLabels_[j] = createStatic(captions[j], kLeft, fontSmall, kCard, kColorMuted);
    }
    balanceLabel_ = createStatic("—", kWrap, fontFigure, kCard, kColorText);
    spentLabel_ = createStatic("—", kWrap, fontFigure, kCard, kColorText);
    limitLabel_ = createStatic("—", kWrap, fontFigure, kCard, kColorText);
    expiryLabel_ = createStatic("—", kWrap, fontStrong, kCard, kColorText);

    appsTitleLabel_ = createStatic("Приложения", kLeft, fontSection, kCard, kColorText);
    appsHintLabel_ = createStatic("Подключайте, запускайте и обновляйте инструменты из одного окна",
                                  kWrap, fontSmall, kCard, kColorMuted);
    activityLabel_ =
        createStatic("Проверяю установленные приложения…", SS_RIGHT, fontSmall, kCard, kColorMuted);
    createAgentRows();
    createAccountNotice();
    createKeyUpdateButton();
    createUpdateBand();
}

void MainWindow::createAgentRows() {
    constexpr DWORD kLeftCut = SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS;
    constexpr DWORD kWrap = SS_LEFT;  // a state with a long version takes a second line
    int i = 0;
    for (const Agent& agent : allAgents()) {
        AgentRow row;
        row.agentID = agent.ID;
        row.name = createStatic(agent.Name, kLeftCut, fontStrong, true, kColorText);
        row.status = createStatic("Проверка…", kWrap, fontSmall, true, kColorMuted);
        const auto button = [&](AgentAction action, ButtonKind kind) {
            HWND made = createButton(actionWords(action).caption, actionCommandId(i, action), kind);
            // Every row shows the same words; spoken, each button names its agent.
            giveSpokenName(made, [made, action, name = agent.Name] {
                return rowButtonSpokenName(action, getText(made), name);
            });
            return made;
        };
        row.connect = button(AgentAction::configure, ButtonKind::secondary);
        row.launch = button(AgentAction::launch, ButtonKind::secondary);
        row.install = button(AgentAction::install, ButtonKind::primary);
        row.more = button(AgentAction::more, ButtonKind::quiet);
        agentRows_.push_back(row);
        for (const AgentActionWords& words : agentActions()) {
            agentButtons_[actionCommandId(i, words.action)] = {agent.ID, words.action};
        }
        ++i;
    }
}

void MainWindow::setStaticVisual(HWND label, HBRUSH brush, COLORREF bg, COLORREF fg) {
    if (!label) return;
    staticVisuals_[label] = {brush, bg, fg};
    InvalidateRect(label, nullptr, TRUE);
}

void MainWindow::applyFonts() {
    for (const auto& [control, role] : fontRoles_) {
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(theme_.font(role)), TRUE);
    }
}

}  // namespace tovi::client
