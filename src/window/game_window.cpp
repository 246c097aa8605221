#include "window/game_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSessionManager>
#include <algorithm>
#include <array>
#include <utility>

#include "core/handlers.h"
#include "window/board_accessible.h"
#include "window/board_view.h"
#include "window/focus_target.h"
#include "window/fonts.h"
#include "window/game_button.h"

namespace rukimo {

namespace {

QString buttonStyle(Rgb face)
{
    const QColor colour(face.r, face.g, face.b);
    return QStringLiteral("QPushButton { background-color: %1; color: black; border: 1px solid #404040; }"
                          "QPushButton:pressed { background-color: %2; }"
                          "QPushButton:focus { border: 2px solid black; }")
        .arg(colour.name(), colour.darker(125).name());
}

}  // namespace

GameWindow::GameWindow(const std::string& programDir, const RecordPlace& record, ProgressPort& progress,
                       RandomSource& random, const PlaySettings& settings)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      timer_([this] { deliverTick(); }),
      prompts_(*this, [this] { beforeModal(); }),
      measure_(*this),
      help_(*this),
      programEnd_([this] { endProgram(); }),
      game_(makeGame(Ports{timer_, prompts_, progress, measure_, help_, programEnd_, random}))
{
    setWindowTitle(QString::fromUtf8(kTitle.data(), static_cast<qsizetype>(kTitle.size())));

    menuBar()->setNativeMenuBar(false);
    QAction* help = menuBar()->addAction(QStringLiteral("ヘルプ"));
    help->setShortcut(QKeySequence::HelpContents);
    // A menu bar draws no shortcut beside its items; its only item names
    // its key in the bar's tip.
    menuBar()->setToolTip(QStringLiteral("ヘルプ (%1)").arg(help->shortcut().toString(QKeySequence::NativeText)));
    connect(help, &QAction::triggered, this, [this] { run(mnuHelpClick); });

    board_ = new BoardView(
        game_, [this](const std::function<void(Game&)>& handler) { run(handler); }, this);
    setCentralWidget(board_);

    // A button's place, font and face never change; refresh() keeps the rest in line.
    auto makeButton = [this](const Control& model, void (*handler)(Game&)) {
        auto* b = new GameButton(board_);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setGeometry(static_cast<int>(model.left), static_cast<int>(model.top), model.width, model.height);
        b->setFont(qtFont(model.font));
        b->setStyleSheet(buttonStyle(*model.background));  // every button has its face colour
        connect(b, &QPushButton::clicked, this, [this, handler] { run(handler); });
        return b;
    };
    const Controls& controls = game_.form.controls;
    start_ = makeButton(controls.cmndStart, cmndStartClick);
    kaito_ = makeButton(controls.cmndKaito, cmndKaitoClick);
    charenge_ = makeButton(controls.cmndCharenge, cmndCharengeClick);
    setTabOrder(start_, kaito_);
    setTabOrder(kaito_, charenge_);

    // The desktop session ending is a close request like any other; a player
    // who cancels the save prompt keeps the session from ending.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &GameWindow::sessionEnding);

    run([&programDir, &record, &settings](Game& game) { form1Load(game, programDir, record, settings); });

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    placeOnScreen();
}

GameWindow::~GameWindow() = default;

QPushButton* GameWindow::button(Role role) const
{
    switch (role) {
    case Role::CmndStart: return start_;
    case Role::CmndCharenge: return charenge_;
    case Role::CmndKaito: return kaito_;
    default: return nullptr;
    }
}

void GameWindow::run(const std::function<void(Game&)>& handler)
{
    if (game_.ended)
        return;
    {
        const QScopedValueRollback<bool> inHandler(inHandler_, true);
        handler(game_);
        refresh();
    }
    if (closeWaiting_ && !inHandler_) {
        closeWaiting_ = false;
        close();
    }
}

void GameWindow::deliverTick()
{
    run(timer1Tick);
}

void GameWindow::refresh()
{
    syncButtons();
    board_->followPhase();
    board_->showChanges();
    announceBoardChanges(*board_);
}

void GameWindow::syncButtons()
{
    const Controls& c = game_.form.controls;
    // In focus order.
    const std::array<std::pair<QPushButton*, const Control*>, 3> buttons{
        {{start_, &c.cmndStart}, {kaito_, &c.cmndKaito}, {charenge_, &c.cmndCharenge}}};
    ButtonStates wasPressable{};
    ButtonStates pressableNow{};
    int focused = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* widget = buttons[i].first;
        wasPressable[i] = widget->isEnabled() && !widget->isHidden();
        pressableNow[i] = pressable(*buttons[i].second);
        if (widget == focusWidget())
            focused = static_cast<int>(i);
    }

    // Buttons are enabled and shown before any is disabled or hidden, and
    // the focus is placed in between, so Qt never drops it on the way.
    for (const auto& [widget, model] : buttons) {
        const QString caption = QString::fromStdString(model->caption);
        if (widget->text() != caption)
            widget->setText(caption);
        if (model->enabled)
            widget->setEnabled(true);
        if (model->shown)
            widget->setVisible(true);
    }
    const int target = focusTarget(focused, wasPressable, pressableNow);
    if (target >= 0 && target != focused)
        buttons[static_cast<std::size_t>(target)].first->setFocus(Qt::OtherFocusReason);
    for (const auto& [widget, model] : buttons) {
        if (!model->enabled)
            widget->setEnabled(false);
        if (!model->shown)
            widget->setVisible(false);
    }
}

void GameWindow::closeEvent(QCloseEvent* event)
{
    // A close request can come between a prompt's answer and the return of
    // the handler that asked it (the resume question, say): it waits for
    // that handler to end, so that the rules see the game as it then is.
    if (inHandler_) {
        closeWaiting_ = true;
        event->ignore();
        return;
    }
    if (board_->dragging())
        board_->cancelDrag();
    // The rules end the program unless the player chose to stay.
    bool mayClose = game_.ended;
    run([&mayClose](Game& game) { mayClose = form1Unload(game); });
    if (mayClose)
        event->accept();
    else
        event->ignore();
}

void GameWindow::sessionEnding(QSessionManager& manager)
{
    if (game_.ended || !manager.allowsInteraction())
        return;
    const bool closed = close();
    manager.release();
    if (!closed)
        manager.cancel();
}

void GameWindow::placeOnScreen()
{
    // A Wayland client has no say in where its window goes: the compositor
    // places it, and a position asked for is dropped.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize outer = frameGeometry().size();
    const int left = area.left() + (area.width() - outer.width()) / 2;
    const int top = area.top() + (area.height() - outer.height()) / 2;
    // On a screen smaller than the window, the title bar stays on it.
    move(std::max(left, area.left()), std::max(top, area.top()));
}

void GameWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (placed_)
        return;
    placed_ = true;
    placeOnScreen();
    framed_ = frameGeometry().size() != size();
}

void GameWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // A window manager tells the frame's size only after the first showing:
    // the window is centred once more, with its frame, when it does.
    if (placed_ && !framed_ && frameGeometry().size() != size()) {
        framed_ = true;
        placeOnScreen();
    }
}

void GameWindow::changeEvent(QEvent* event)
{
    // A drag whose window lost the mouse ends like a drop elsewhere.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && board_->dragging())
        board_->cancelDrag();
    QMainWindow::changeEvent(event);
}

void GameWindow::beforeModal()
{
    refresh();
    board_->repaint();
}

void GameWindow::endProgram()
{
    help_.close();
    hide();
    emit programEnded();
}

}  // namespace rukimo
