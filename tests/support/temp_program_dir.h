#pragma once

#include <QTemporaryDir>
#include <string>

namespace rukimo::testing {

// A program directory of the test's own, so no test touches the build tree.
class TempProgramDir {
public:
    explicit TempProgramDir(const QString& subdirectory = {});
    bool isValid() const { return valid_; }
    QString path() const { return path_; }
    std::string bytes() const;  // native file-name bytes, ending in '/'
    QString file(const QString& name) const;
private:
    QTemporaryDir root_;
    QString path_;
    bool valid_ = false;
};

// A whole file's bytes; empty when it cannot be read.
QByteArray readBytes(const QString& path);
// Writes a file with exactly these bytes.
bool writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace rukimo::testing
