#pragma once
// The window's side of the ports the rules talk through, each a small
// object the game window holds: the one-second timer, the modal boxes, the
// measure of a caption, the help window and the end of the program.

#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "core/ports.h"

class QWidget;

namespace rukimo {

class HelpWindow;

// Timer1: one tick a second while started.
class WindowTimer final : public TimerPort {
public:
    explicit WindowTimer(std::function<void()> tick);
    void startTimer() override;
    void stopTimer() override;
    const QTimer& timer() const { return timer_; }
private:
    QTimer timer_;
};

// Modal boxes over the window. Before one opens, the window is brought in
// line with the model and repainted, so the box stands over the board as
// it now is.
class WindowPrompts final : public PromptPort {
public:
    WindowPrompts(QWidget& parent, std::function<void()> beforeModal);
    bool askResume(const std::string& text) override;
    SaveAnswer askSave(const std::string& text) override;
    void showError(const std::string& text) override;
private:
    QWidget& parent_;
    std::function<void()> beforeModal_;
};

// Captions measured as the window draws them, at its pixel ratio.
class CaptionMeasure final : public TextMeasurePort {
public:
    explicit CaptionMeasure(const QWidget& window) : window_(window) {}
    TextSize measure(const std::string& caption, const FontSpec& font) override;
private:
    const QWidget& window_;
};

// The help window, made when help is first asked for: a window of its own
// that belongs to the game's, so that the window system keeps it with the
// game and above it.
class WindowHelp final : public HelpPort {
public:
    explicit WindowHelp(QWidget& owner);
    ~WindowHelp();
    void showHelp(const std::string& file, int contextNumber) override;
    HelpWindow* window() const { return window_.get(); }
    void close();
private:
    QWidget& owner_;
    std::unique_ptr<HelpWindow> window_;
};

// The end of the program, as the window carries it out.
class ProgramEnd final : public ProgramPort {
public:
    explicit ProgramEnd(std::function<void()> end) : end_(std::move(end)) {}
    void endProgram() override { end_(); }
private:
    std::function<void()> end_;
};

}  // namespace rukimo
