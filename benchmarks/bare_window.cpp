// The floor the game's start-up, memory and idle cost are compared with:
// an empty client area of the game's size under a one-item menu bar.

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.menuBar()->setNativeMenuBar(false);
    window.menuBar()->addAction(QStringLiteral("ヘルプ"));
    window.setCentralWidget(new QWidget);
    window.resize(631, 456 + window.menuBar()->sizeHint().height());
    window.show();
    return app.exec();
}
