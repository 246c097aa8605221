/*
 * Carries the rules' port calls out with Qt: a repeating timer, modal boxes, caption measuring and
 * help. Each box call runs beforeModal_ first and hands back what the box function gives. The help
 * window is made at the first request and reused after that.
 */
#include "window/window_ports.h"

#include <QWidget>
#include <utility>

#include "window/caption_layout.h"
#include "window/fonts.h"
#include "window/help_window.h"
#include "window/message_box.h"

namespace rukimo {

WindowTimer::WindowTimer(std::function<void()> tick)
{
    // Precise, so that five ticks are five seconds and not five and a quarter.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1000);
    // With no receiver object given, the connection lasts as long as timer_, so whatever the tick
    // refers to must live that long too.
    QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
}

void WindowTimer::startTimer()
{
    timer_.start();
}

void WindowTimer::stopTimer()
{
    timer_.stop();
}

WindowPrompts::WindowPrompts(QWidget& parent, std::function<void()> beforeModal)
    : parent_(parent), beforeModal_(std::move(beforeModal))
{
}

bool WindowPrompts::askResume(const std::string& text)
{
    beforeModal_();
    return askYesNo(&parent_, text);
}

SaveAnswer WindowPrompts::askSave(const std::string& text)
{
    beforeModal_();
    return askYesNoCancel(&parent_, text);
}

void WindowPrompts::showError(const std::string& text)
{
    beforeModal_();
    showWarning(&parent_, text);
}

TextSize CaptionMeasure::measure(const std::string& caption, const FontSpec& font)
{
    const QSize size =
        autoSizedCaption(QString::fromStdString(caption), qtFont(font), window_.devicePixelRatioF()).size;
    return {size.width(), size.height()};
}

WindowHelp::WindowHelp(QWidget& owner) : owner_(owner) {}
// Defined here because unique_ptr needs the complete HelpWindow to delete it.
WindowHelp::~WindowHelp() = default;

void WindowHelp::showHelp(const std::string& file, int contextNumber)
{
    if (!window_)
        window_ = std::make_unique<HelpWindow>(&owner_);
    window_->showTopic(file, contextNumber);
}

void WindowHelp::close()
{
    if (window_)
        window_->close();
}

}  // namespace rukimo
