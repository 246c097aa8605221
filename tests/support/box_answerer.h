#pragma once
// Answers the modal boxes the game opens, as a player would, by pressing
// one of their buttons once each is shown, and notes what each box showed.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <deque>
#include <functional>

namespace rukimo::testing {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
};

// Qt's Japanese captions carry their keyboard mnemonic: "はい(&Y)".
inline QString withoutMnemonic(QString caption)
{
    return caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
}

class BoxAnswerer {
public:
    // Each box shown gets the next answer; `whileOpen` runs inside each box
    // before it is answered, as other events would in its event loop.
    explicit BoxAnswerer(std::deque<QMessageBox::StandardButton> answers, std::function<void()> whileOpen = {})
        : answers_(std::move(answers)), whileOpen_(std::move(whileOpen))
    {
        poll_.setInterval(5);
        QObject::connect(&poll_, &QTimer::timeout, [this] { answerIfShown(); });
        poll_.start();
    }

    const std::vector<SeenBox>& seen() const { return seen_; }

private:
    void answerIfShown()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == last_ || answers_.empty())
            return;
        last_ = box;
        SeenBox seen{box->windowTitle(), box->text(), box->icon(), {}, {}};
        for (QAbstractButton* b : box->buttons())
            seen.buttons << withoutMnemonic(b->text());
        if (box->defaultButton())
            seen.defaultButton = withoutMnemonic(box->defaultButton()->text());
        seen_.push_back(seen);
        if (whileOpen_)
            whileOpen_();
        const QMessageBox::StandardButton answer = answers_.front();
        answers_.pop_front();
        // NoButton stands for closing the box without choosing a button.
        if (QAbstractButton* b = answer == QMessageBox::NoButton ? nullptr : box->button(answer))
            b->click();
        else
            box->close();
    }

    std::deque<QMessageBox::StandardButton> answers_;
    std::function<void()> whileOpen_;
    std::vector<SeenBox> seen_;
    QPointer<QMessageBox> last_;
    QTimer poll_;
};

}  // namespace rukimo::testing
