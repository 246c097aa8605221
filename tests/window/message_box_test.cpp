// The game's message boxes on the screen the platform was started with
// (CTest runs this on screens from 480 x 360 to 1600 x 1200): every box,
// its frame and its buttons lie inside the screen's available area, and a
// path too long for it loses its middle, never its start or its file name.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "core/messages.h"
#include "core/save_failure_text.h"
#include "window/application_setup.h"
#include "window/message_box.h"

using namespace rukimo;

namespace {

enum class Kind { Warning, YesNo, YesNoCancel };

struct Shown {
    QRect frame;
    QList<QRect> buttons;
    QString text;
    QList<int> lineWidths;  // each line of the text as drawn in the label's font
    int labelWidth = 0;     // the room the label gives its text
};

// Opens the box of the kind with the text, notes where it and its buttons
// lie once it shows, and answers it with its escape button.
std::optional<Shown> show(Kind kind, const std::string& text)
{
    std::optional<Shown> shown;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || !QTest::qWaitForWindowExposed(box))
            return;
        poll.stop();
        shown = Shown{box->frameGeometry(), {}, box->text(), {}, 0};
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            const QFontMetrics metrics(label->font());
            for (const QString& line : box->text().split(QLatin1Char('\n')))
                shown->lineWidths << metrics.horizontalAdvance(line);
            shown->labelWidth = label->contentsRect().width();
        }
        for (QAbstractButton* button : box->buttons())
            shown->buttons << QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        box->reject();
    });
    poll.start();
    switch (kind) {
    case Kind::Warning: showWarning(nullptr, text); break;
    case Kind::YesNo: askYesNo(nullptr, text); break;
    case Kind::YesNoCancel: askYesNoCancel(nullptr, text); break;
    }
    return shown;
}

std::string pathOfLength(std::size_t length)
{
    std::string path;
    while (path.size() < length)
        path += '/' + std::string(200, 'd');
    return path + "/.local/share/rukimo/record.dat";
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyBoxFitsTheScreen_data();
    void everyBoxFitsTheScreen();
};

void MessageBoxTest::initTestCase()
{
    prepareApplication(*qApp);
}

void MessageBoxTest::everyBoxFitsTheScreen_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("whole");  // the text shows unshortened
    const std::string reason = "書き込む権限がありません。";
    QTest::newRow("a save that failed in a home past PATH_MAX")
        << Kind::Warning << QByteArray::fromStdString(gameNotSavedText(pathOfLength(5000), reason)) << false;
    QTest::newRow("one name of 255 bytes")
        << Kind::Warning
        << QByteArray::fromStdString(progressNotUpdatedText("/" + std::string(255, 'n') + "/record.dat", reason))
        << false;
    QTest::newRow("a reason naming a long folder")
        << Kind::Warning
        << QByteArray::fromStdString(gameNotSavedText(pathOfLength(600),
                                                      "フォルダーに書き込む権限がありません：" + pathOfLength(600)))
        << false;
    QTest::newRow("the save prompt") << Kind::YesNoCancel
                                     << QByteArray(PromptSave.data(), static_cast<qsizetype>(PromptSave.size()))
                                     << true;
    QTest::newRow("a short path stays whole")
        << Kind::YesNo << QByteArray::fromStdString(progressNotUpdatedText("/g/record.dat", reason)) << true;
}

void MessageBoxTest::everyBoxFitsTheScreen()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, text);
    QFETCH(bool, whole);
    const std::optional<Shown> shown = show(kind, text.toStdString());
    QVERIFY(shown);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    qInfo("screen %dx%d, box %d,%d %dx%d, label %d px wide", area.width(), area.height(), shown->frame.x(),
          shown->frame.y(), shown->frame.width(), shown->frame.height(), shown->labelWidth);
    QVERIFY(area.contains(shown->frame));
    for (const QRect& button : shown->buttons)
        QVERIFY(area.contains(button));

    const QStringList given = QString::fromUtf8(text).split(QLatin1Char('\r'));
    const QStringList lines = shown->text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), given.size());
    QCOMPARE(shown->lineWidths.size(), lines.size());
    // What the box takes beside its label: its frame, margins and icon.
    const int besideLabel = shown->frame.width() - shown->labelWidth;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (whole || !given[i].contains(QLatin1Char('/'))) {
            QCOMPARE(lines[i], given[i]);
            continue;
        }
        // Shortened in the middle: both ends are the path's own.
        QVERIFY(lines[i].size() < given[i].size());
        QVERIFY(given[i].startsWith(lines[i].left(lines[i].indexOf(QChar(0x2026)))));
        QVERIFY(given[i].endsWith(lines[i].mid(lines[i].indexOf(QChar(0x2026)) + 1)));
        // And short enough that beside the frame, margins and icon it
        // would fit the screen on one line.
        QVERIFY2(shown->lineWidths[i] + besideLabel <= area.width(),
                 qPrintable(QStringLiteral("%1 px line + %2 px beside it on a %3 px screen")
                                .arg(shown->lineWidths[i])
                                .arg(besideLabel)
                                .arg(area.width())));
    }
}

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
