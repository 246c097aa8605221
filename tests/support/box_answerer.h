#pragma once
// Answers the next modal box the game opens, as a player would, by pressing
// one of its buttons once it is shown.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTimer>

namespace rukimo::testing {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool seen = false;
};

// Qt's Japanese captions carry their keyboard mnemonic: "はい(&Y)".
inline QString withoutMnemonic(QString caption)
{
    return caption.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
}

// Polls for the box and presses `answer`; what the box showed lands in `seen`.
inline void answerNextBox(QMessageBox::StandardButton answer, SeenBox* seen = nullptr)
{
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (seen) {
            seen->title = box->windowTitle();
            seen->text = box->text();
            seen->icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                seen->buttons << withoutMnemonic(b->text());
            seen->defaultButton = box->defaultButton() ? withoutMnemonic(box->defaultButton()->text()) : QString();
            seen->seen = true;
        }
        poll->stop();
        poll->deleteLater();
        if (QAbstractButton* b = box->button(answer))
            b->click();
        else
            box->close();
    });
    poll->start();
}

}  // namespace rukimo::testing
