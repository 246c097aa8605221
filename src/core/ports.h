#pragma once
// What the rules need from outside: each port is implemented by the Qt
// window in real runs and by recording fakes in tests.

#include <cstdint>
#include <string>

#include "core/form.h"
#include "core/progress_port.h"

namespace rukimo {

struct TimerPort {
    virtual void startTimer() = 0;
    virtual void stopTimer() = 0;
protected:
    ~TimerPort() = default;
};

enum class SaveAnswer { Yes, No, Cancel };

// Modal boxes. Each text may hold '\r' as a line break.
struct PromptPort {
    virtual bool askResume(const std::string& text) = 0;      // Yes/No
    virtual SaveAnswer askSave(const std::string& text) = 0;  // Yes/No/Cancel
    virtual void showError(const std::string& text) = 0;
protected:
    ~PromptPort() = default;
};

struct TextSize {
    int width = 0, height = 0;
};

// The size an auto-sized label takes for its caption in its font: the
// caption on one line, all of its ink inside with a pixel to spare.
struct TextMeasurePort {
    virtual TextSize measure(const std::string& caption, const FontSpec& font) = 0;
protected:
    ~TextMeasurePort() = default;
};

struct HelpPort {
    virtual void showHelp(const std::string& file, int contextNumber) = 0;
protected:
    ~HelpPort() = default;
};

struct ProgramPort {
    virtual void endProgram() = 0;
protected:
    ~ProgramPort() = default;
};

// Uniform numbers in [0, 1).
struct RandomSource {
    virtual double uniform() = 0;
protected:
    ~RandomSource() = default;
};

struct Ports {
    TimerPort& timer;
    PromptPort& prompts;
    ProgressPort& progress;
    TextMeasurePort& measure;
    HelpPort& help;
    ProgramPort& program;
    RandomSource& random;
};

}  // namespace rukimo
