#include "window/application_setup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include "window/fonts.h"

namespace rukimo {

void prepareApplication(QApplication& app)
{
    // No display name: the window system would be given it after every
    // window title that does not already end in it, the help window's too.
    QApplication::setApplicationName(QStringLiteral("rukimo"));
    QGuiApplication::setDesktopFileName(QStringLiteral("jp.rukimo.Rukimo"));
    installFontSubstitutions();
    // The board is laid out left to right; Qt's -reverse must not mirror it.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);

    // The game speaks Japanese whatever the system language, its message
    // boxes' standard buttons included.
    auto* translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    QIcon icon;
    for (const char* name : {"icon.png", "icon-48.png", "icon-64.png", "icon-128.png"})
        icon.addFile(QStringLiteral(":/assets/") + QLatin1String(name));
    QApplication::setWindowIcon(icon);
}

}  // namespace rukimo
