#pragma once
// What the rules need from outside: each port is implemented by the Qt
// window in real runs and by recording fakes in tests.

#include <cstdint>
#include <string>

#include "core/form.h"
#include "core/record_place.h"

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

struct ReadResult {
    bool exists = false;     // false: no usable progress file
    std::int16_t value = 0;  // the stored value when it exists
};

enum class WriteError {
    None,
    NotRegularFile,  // a directory, FIFO, device or socket stands at the path
    DanglingLink,    // a symbolic link whose target does not exist
    OpenFailed,      // could not open or create the file (systemError says why)
    WriteFailed,     // opened, but writing or closing failed (systemError says why)
};

struct WriteResult {
    WriteError error = WriteError::None;
    int systemError = 0;  // errno where the system gave one
    bool ok() const { return error == WriteError::None; }
};

struct ProgressPort {
    virtual ReadResult read(const std::string& path) = 0;
    virtual WriteResult write(const std::string& path, std::int16_t value) = 0;
protected:
    ~ProgressPort() = default;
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
