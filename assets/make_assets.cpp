// Draws the game's artwork into the directory named on the command line:
// the twelve pictures, the credit banner and the window icon, each at 1x and
// the pictures and banner at 2x as well, the icon at every size a desktop
// asks for, and once more as SVG.

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include <cstddef>
#include <cstdio>
#include <stdexcept>

#include "assets/credit_banner.h"
#include "assets/emoji_picture.h"
#include "assets/picture_list.h"
#include "assets/window_icon.h"

namespace {

void save(const QImage& image, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    if (!image.save(path, "PNG"))
        throw std::runtime_error("could not write " + path.toStdString());
}

void makeAll(const QDir& dir)
{
    const auto& pictures = rukimo::pictureList();
    for (int i = 0; i < rukimo::kPictureCount; ++i) {
        const auto& entry = pictures[static_cast<std::size_t>(i)];
        save(rukimo::drawEmojiPicture(entry, 1), dir, QStringLiteral("picture-%1.png").arg(i));
        save(rukimo::drawEmojiPicture(entry, 2), dir, QStringLiteral("picture-%1@2x.png").arg(i));
    }
    save(rukimo::drawCreditBanner(1), dir, QStringLiteral("banner.png"));
    save(rukimo::drawCreditBanner(2), dir, QStringLiteral("banner@2x.png"));
    save(rukimo::drawWindowIcon(32), dir, QStringLiteral("icon.png"));
    for (const int size : {16, 22, 24, 48, 64, 128})
        save(rukimo::drawWindowIcon(size), dir, QStringLiteral("icon-%1.png").arg(size));
    QFile svg(dir.filePath(QStringLiteral("icon.svg")));
    if (!svg.open(QIODevice::WriteOnly) || svg.write(rukimo::windowIconSvg()) < 0 || !svg.flush())
        throw std::runtime_error("could not write " + svg.fileName().toStdString());
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: rukimo_make_assets OUTPUT_DIRECTORY\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.mkpath(QStringLiteral("."))) {
        err << "could not create " << dir.path() << '\n';
        return 1;
    }
    try {
        makeAll(dir);
    } catch (const std::runtime_error& e) {
        err << "rukimo_make_assets: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
