#include "window/message_box.h"

#include <QMessageBox>

#include "core/form.h"

namespace rukimo {

namespace {

QString displayedText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

QMessageBox::StandardButton run(QWidget* parent, const std::string& text, QMessageBox::Icon icon,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton escape)
{
    QMessageBox box(icon, QString::fromUtf8(kTitle.data(), static_cast<qsizetype>(kTitle.size())),
                    displayedText(text), buttons, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok);
    box.setEscapeButton(escape);
    box.exec();
    // Closing the box without a button counts as its escape answer.
    auto* clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : escape;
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
