#include "window/message_box.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <algorithm>

#include "core/form.h"

namespace rukimo {

namespace {

// Room a box takes beside its text: the frame, the margins and the icon.
constexpr int kRoomBesideText = 160;

QString displayedText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// A line naming a path (one holding a '/') no wider than the screen's
// available area lets the box be: a longer one (a path past PATH_MAX, say)
// loses its middle, so that its start and its file name still show and the
// box's buttons stay on the screen. Sentences are left whole to wrap.
QString fittedText(const QString& text, const QMessageBox& box, const QWidget* parent)
{
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return text;
    const int width = std::max(screen->availableGeometry().width() - kRoomBesideText, 1);
    const QFontMetrics metrics(box.font());
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.contains(QLatin1Char('/')))
            line = metrics.elidedText(line, Qt::ElideMiddle, width);
    }
    return lines.join(QLatin1Char('\n'));
}

// How long an answered box's window outlives it on Wayland.
constexpr int kWaylandBoxAfterlifeMs = 2000;

// Qt 6.4's Wayland plugin handles a window's frame callbacks on a thread of
// its own; one that arrives while the window is being destroyed writes into
// freed memory (seen under load as "QMutex: destroying locked mutex" and a
// heap abort soon after). There an answered box, hidden by then, which ends
// its frame callbacks, is destroyed only once none can be under way.
void dismiss(QMessageBox* box)
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        QTimer::singleShot(kWaylandBoxAfterlifeMs, box, &QObject::deleteLater);
    else
        delete box;
}

QMessageBox::StandardButton run(QWidget* parent, const std::string& text, QMessageBox::Icon icon,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    auto* box = new QMessageBox(icon, QString::fromUtf8(kTitle.data(), static_cast<qsizetype>(kTitle.size())), {},
                                buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(fittedText(displayedText(text), *box, parent));
    box->setDefaultButton(buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
    box->setEscapeButton(escape);
    box->exec();
    // Closing the box without a button counts as its escape answer.
    auto* clicked = box->clickedButton();
    const QMessageBox::StandardButton answer = clicked ? box->standardButton(clicked) : escape;
    dismiss(box);
    return answer;
}

}  // namespace

bool askYesNo(QWidget* parent, const std::string& text)
{
    return run(parent, text, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

SaveAnswer askYesNoCancel(QWidget* parent, const std::string& text)
{
    switch (run(parent, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                QMessageBox::Cancel)) {
    case QMessageBox::Yes: return SaveAnswer::Yes;
    case QMessageBox::No: return SaveAnswer::No;
    default: return SaveAnswer::Cancel;
    }
}

void showWarning(QWidget* parent, const std::string& text)
{
    run(parent, text, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::Ok);
}

}  // namespace rukimo
