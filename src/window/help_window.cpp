#include "window/help_window.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScroller>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <utility>

#include "core/display_text.h"
#include "storage/help_document.h"
#include "window/document_accessible.h"

namespace rukimo {

namespace {

// The document's bytes are read by storage; the browser knows it by this
// name only, so it never opens a file of its own.
const QString kDocumentUrl = QStringLiteral("rukimo-help:Rukimo.html");

// Shows the document it is handed and nothing else: whatever the document
// refers to (pictures, style sheets, other files) is never loaded.
class HelpBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    void setDocument(QByteArray bytes) { bytes_ = std::move(bytes); }
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (type == QTextDocument::HtmlResource && name.matches(QUrl(kDocumentUrl), QUrl::RemoveFragment))
            return bytes_;
        return {};
    }
protected:
    // A finger belongs to the scroller: taken here, a touch is never made
    // into the mouse press and moves that would select the text instead.
    bool viewportEvent(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel: event->accept(); return true;
        default: return QTextBrowser::viewportEvent(event);
        }
    }
private:
    QByteArray bytes_;
};

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new HelpBrowser(this))
{
    installDocumentAccessibility();
    setWindowTitle(QStringLiteral("ルキモ ヘルプ"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setOpenExternalLinks(false);
    // A caret the keys move, line by line, for reading with a screen reader.
    browser_->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    // A finger swipes the text along, and it glides on when lifted; the
    // mouse still selects.
    QScroller::grabGesture(browser_->viewport(), QScroller::TouchGesture);
    resize(480, 520);

    auto* closing = new QAction(this);
    closing->setShortcut(QKeySequence::Cancel);
    connect(closing, &QAction::triggered, this, &QWidget::close);
    addAction(closing);
}

void HelpWindow::showTopic(const std::string& file, int contextNumber)
{
    show();
    raise();
    // It belongs to the game's window, so Qt counts it active whenever that
    // window is, and activateWindow() would leave the keyboard there. A
    // Wayland compositor gives a new window the keyboard itself and turns
    // such a request down with a warning.
    if (QWindow* handle = windowHandle();
        handle && !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        handle->requestActivate();
    const std::optional<std::string> document = readHelpDocument(file);
    if (!document) {
        browser_->setHtml(QStringLiteral("<h3>ヘルプを表示できません</h3><p>ヘルプファイルが見つからないか、"
                                         "読み込めません。</p><p>%1</p>")
                              .arg(QString::fromStdString(displayText(file)).toHtmlEscaped()));
        return;
    }
    static_cast<HelpBrowser*>(browser_)->setDocument(QByteArray::fromStdString(*document));
    QUrl topic(kDocumentUrl);
    topic.setFragment(QStringLiteral("context-%1").arg(contextNumber));
    if (browser_->source() == topic)
        browser_->reload();
    else
        browser_->setSource(topic, QTextDocument::HtmlResource);
}

}  // namespace rukimo
