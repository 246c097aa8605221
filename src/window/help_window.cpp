#include "window/help_window.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace rukimo {

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this))
{
    setWindowTitle(QStringLiteral("ルキモ ヘルプ"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    browser_->setOpenExternalLinks(false);
    resize(480, 520);

    auto* closing = new QAction(this);
    closing->setShortcut(QKeySequence::Cancel);
    connect(closing, &QAction::triggered, this, &QWidget::close);
    addAction(closing);
}

void HelpWindow::showTopic(const QString& file, int contextNumber)
{
    show();
    raise();
    activateWindow();
    QFile document(file);
    if (!document.open(QIODevice::ReadOnly)) {
        browser_->setHtml(QStringLiteral("<h3>ヘルプを表示できません</h3><p>ヘルプファイルが見つからないか、"
                                         "読み込めません。</p><p>%1</p>")
                              .arg(file.toHtmlEscaped()));
    } else {
        QUrl topic = QUrl::fromLocalFile(file);
        topic.setFragment(QStringLiteral("context-%1").arg(contextNumber));
        browser_->setSource(topic);
    }
}

}  // namespace rukimo
