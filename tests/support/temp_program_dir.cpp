/*
 * Gives a test a scratch directory that QTemporaryDir removes along with the object, and moves
 * whole files in and out in one call.
 */
#include "support/temp_program_dir.h"

#include <QDir>
#include <QFile>

namespace rukimo::testing {

TempProgramDir::TempProgramDir(const QString& subdirectory)
{
    path_ = root_.path();
    if (!subdirectory.isEmpty())
        path_ += QLatin1Char('/') + subdirectory;
    // isValid() is tested first because root_.path() is empty on failure, and mkpath() would then
    // act on a path starting at "/".
    valid_ = root_.isValid() && QDir().mkpath(path_);
}

std::string TempProgramDir::bytes() const
{
    return QFile::encodeName(path_ + QLatin1Char('/')).toStdString();
}

QString TempProgramDir::file(const QString& name) const
{
    return path_ + QLatin1Char('/') + name;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace rukimo::testing
