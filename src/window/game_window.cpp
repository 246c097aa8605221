#include "window/game_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QStyle>

#include "core/challenge.h"
#include "core/closing.h"
#include "core/deal.h"
#include "core/handlers.h"
#include "core/layout.h"
#include "core/messages.h"
#include "core/title.h"
#include "window/board_view.h"
#include "window/caption_layout.h"
#include "window/fonts.h"
#include "window/game_button.h"
#include "window/help_window.h"
#include "window/message_box.h"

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

GameWindow::GameWindow(const std::string& programDir, RandomSource& random)
    : QMainWindow(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      game_(makeGame(Ports{*this, *this, record_, *this, *this, *this, random}))
{
    setWindowTitle(QString::fromUtf8(kTitle.data(), static_cast<qsizetype>(kTitle.size())));

    menuBar()->setNativeMenuBar(false);
    QAction* help = menuBar()->addAction(QStringLiteral("ヘルプ"));
    connect(help, &QAction::triggered, this, [this] { run(mnuHelpClick); });

    board_ = new BoardView(game_, [this](const std::function<void(Game&)>& handler) { run(handler); }, this);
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

    // Precise, so that five ticks are five seconds and not five and a quarter.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, &GameWindow::deliverTick);

    // The desktop session ending is a close request like any other; a player
    // who cancels the save prompt keeps the session from ending.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &GameWindow::sessionEnding);

    run([&programDir](Game& game) { form1Load(game, programDir); });

    resize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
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
    handler(game_);
    refresh();
}

void GameWindow::deliverTick()
{
    run(timer1Tick);
}

void GameWindow::refresh()
{
    const Controls& c = game_.form.controls;
    syncButton(start_, c.cmndStart);
    syncButton(charenge_, c.cmndCharenge);
    syncButton(kaito_, c.cmndKaito);
    board_->update();
}

void GameWindow::syncButton(QPushButton* widget, const Control& model)
{
    const QString caption = QString::fromStdString(model.caption);
    if (widget->text() != caption)
        widget->setText(caption);
    widget->setEnabled(model.enabled);
    widget->setVisible(model.shown);
}

void GameWindow::closeEvent(QCloseEvent* event)
{
    if (board_->dragging())
        board_->cancelDrag();
    run(form1Unload);
    // The rules end the program unless the player chose to stay.
    if (game_.ended)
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

void GameWindow::changeEvent(QEvent* event)
{
    // A drag whose window lost the mouse ends like a drop elsewhere.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && board_->dragging())
        board_->cancelDrag();
    QMainWindow::changeEvent(event);
}

void GameWindow::startTimer()
{
    timer_.start();
}

void GameWindow::stopTimer()
{
    timer_.stop();
}

void GameWindow::beforeModal()
{
    refresh();
    board_->repaint();
}

bool GameWindow::askResume(const std::string& text)
{
    beforeModal();
    return askYesNo(this, text);
}

SaveAnswer GameWindow::askSave(const std::string& text)
{
    beforeModal();
    return askYesNoCancel(this, text);
}

void GameWindow::showError(const std::string& text)
{
    beforeModal();
    showWarning(this, text);
}

TextSize GameWindow::measure(const std::string& caption, const FontSpec& font)
{
    const QSize size = autoSizedCaption(QString::fromStdString(caption), qtFont(font), devicePixelRatioF()).size;
    return {size.width(), size.height()};
}

void GameWindow::showHelp(const std::string& file, int contextNumber)
{
    if (!help_)
        help_ = std::make_unique<HelpWindow>();
    help_->showTopic(QFile::decodeName(QByteArray::fromStdString(file)), contextNumber);
}

void GameWindow::endProgram()
{
    if (help_)
        help_->close();
    hide();
    emit programEnded();
}

}  // namespace rukimo
