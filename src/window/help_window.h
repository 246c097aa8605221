#pragma once

#include <QWidget>
#include <string>

class QTextBrowser;

namespace rukimo {

// A small non-modal window showing the game's help document at a topic;
// Escape closes it.
class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Reads the document afresh (file: native bytes) and shows the element
    // with the id "context-N"; a file that is missing, empty, too large or
    // not a regular file is reported inside this window.
    void showTopic(const std::string& file, int contextNumber);
    QTextBrowser* browser() const { return browser_; }
private:
    QTextBrowser* browser_;
};

}  // namespace rukimo
