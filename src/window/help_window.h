#pragma once

#include <QWidget>

class QTextBrowser;

namespace rukimo {

// A small non-modal window showing the game's help document at a topic;
// Escape closes it.
class HelpWindow final : public QWidget {
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows the element with the id "context-N"; a missing or unreadable file
    // is reported inside this window.
    void showTopic(const QString& file, int contextNumber);
    QTextBrowser* browser() const { return browser_; }
private:
    QTextBrowser* browser_;
};

}  // namespace rukimo
