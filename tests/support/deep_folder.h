#pragma once
// A folder of the test's own whose absolute path is longer than PATH_MAX.
// The system refuses such a path whole, so the folder is made, filled and
// read through descriptors, one name at a time.

#include <QTemporaryDir>
#include <optional>
#include <string>

namespace rukimo::testing {

class DeepFolder {
public:
    explicit DeepFolder(std::size_t longerThan = 5000);
    ~DeepFolder();
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    bool isValid() const { return folder_ >= 0 && parent_ >= 0; }
    std::string path() const { return path_; }  // native bytes, ending in '/'
    int folder() const { return folder_; }      // a descriptor of the folder itself
    int parent() const { return parent_; }      // a descriptor of the folder holding it
    std::string name() const { return name_; }  // the folder's own name in its parent

    bool put(const std::string& name, const std::string& bytes, int mode = 0644) const;
    std::optional<std::string> get(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    QTemporaryDir root_;
    std::string path_;
    std::string name_;
    int folder_ = -1;
    int parent_ = -1;
};

}  // namespace rukimo::testing
